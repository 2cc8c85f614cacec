/*
 * A local HTTP server that stands in for the five price services, so the program can be run
 * against it without a network. Each request is matched by Route to a Call naming its source,
 * sample kind, symbol and key, and control paths under "/_fake/" instead change or report the
 * server's state. Answer builds the reply in a fixed order: key check, Alpha Vantage plan, then
 * either data taken from sample files or the answer of the fault set for the symbol, then quota
 * headers. Deliver writes it, or misbehaves on the connection as the fault asks. Faults, ask
 * counters, plan times and quota use persist across requests until clear(); start() must be called
 * before anything is served.
 */
#include "FakeProvider.h"

#include "GeneratedAnswers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <sys/socket.h>

#include <algorithm>
#include <memory>
#include <optional>

// One parsed request. The key is compared with the server's key in Answer, and search routes
// DataAnswer to SearchAnswer and exempts the call from the Alpha Vantage plan.
struct FakeProvider::Call {
    QString source;  // tiingo, av, mktdata, mktstack, eodhd
    QString kind;    // the sample name without symbol: "tiingo-daily", "av-search", ...
    QString symbol;  // the code, or the search text
    QString key;
    bool search = false;
    bool regularHours = false;  // Alpha Vantage intraday with extended_hours=false
};

namespace {
using Headers = QList<QPair<QByteArray, QByteArray>>;

// Index 0 is the empty part before the leading slash, so for "/tiingo/daily/AAPL/prices" index 3
// gives "AAPL".
QString PathPart(const QString& path, int index)
{
    return path.section(u'/', index, index);
}

// Alpha Vantage puts every function behind "/query", so the function parameter picks the kind. An
// unknown function yields no call, which makes handleRequest return false and the request end in
// missingHandler's 404.
std::optional<FakeProvider::Call> AvCall(const QUrlQuery& q)
{
    const QString function = q.queryItemValue(QStringLiteral("function"));
    FakeProvider::Call call{QStringLiteral("av"), QString(),
                            q.queryItemValue(QStringLiteral("symbol"), QUrl::FullyDecoded),
                            q.queryItemValue(QStringLiteral("apikey"), QUrl::FullyDecoded), false};
    if (function == QStringLiteral("TIME_SERIES_DAILY"))
        call.kind = QStringLiteral("av-daily");
    else if (function == QStringLiteral("TIME_SERIES_DAILY_ADJUSTED"))
        call.kind = QStringLiteral("av-daily-adjusted");
    else if (function == QStringLiteral("TIME_SERIES_INTRADAY")) {
        call.kind = QStringLiteral("av-intraday");
        // Only the literal value "false" marks a regular-hours request; a missing parameter counts
        // as extended hours.
        call.regularHours = q.queryItemValue(QStringLiteral("extended_hours")) == QStringLiteral("false");
    } else if (function == QStringLiteral("SYMBOL_SEARCH")) {
        call.kind = QStringLiteral("av-search");
        // For a search, the keywords replace the symbol as the text to match.
        call.symbol = q.queryItemValue(QStringLiteral("keywords"), QUrl::FullyDecoded);
        call.search = true;
    } else {
        return std::nullopt;
    }
    return call;
}

// Which source and sample a request URL asks for.
std::optional<FakeProvider::Call> Route(const QUrl& url)
{
    const QString path = url.path();
    const QUrlQuery q(url);
    auto value = [&q](const char* name) { return q.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded); };
    using Call = FakeProvider::Call;
    const QString tiingo = QStringLiteral("tiingo");
    const QString mktstack = QStringLiteral("mktstack");
    const QString eodhd = QStringLiteral("eodhd");
    if (path.startsWith(QStringLiteral("/tiingo/daily/")) && path.endsWith(QStringLiteral("/prices")))
        return Call{tiingo, QStringLiteral("tiingo-daily"), PathPart(path, 3), value("token"), false};
    if (path == QStringLiteral("/iex/"))
        return Call{tiingo, QStringLiteral("tiingo-iex"), value("tickers"), value("token"), false};
    if (path == QStringLiteral("/tiingo/utilities/search"))
        return Call{tiingo, QStringLiteral("tiingo-search"), value("query"), value("token"), true};
    if (path == QStringLiteral("/query"))
        return AvCall(q);
    // In "/v1/stocks/candles/D/AAPL" the symbol is path part 5.
    if (path.startsWith(QStringLiteral("/v1/stocks/candles/D/")))
        return Call{QStringLiteral("mktdata"), QStringLiteral("mktdata-candles"), PathPart(path, 5), value("token"),
                    false};
    if (path == QStringLiteral("/v2/eod"))
        return Call{mktstack, QStringLiteral("mktstack-eod"), value("symbols"), value("access_key"), false};
    if (path == QStringLiteral("/v2/intraday"))
        return Call{mktstack, QStringLiteral("mktstack-intraday"), value("symbols"), value("access_key"), false};
    if (path.startsWith(QStringLiteral("/api/eod/")))
        return Call{eodhd, QStringLiteral("eodhd-eod"), PathPart(path, 3), value("api_token"), false};
    if (path.startsWith(QStringLiteral("/api/real-time/")))
        return Call{eodhd, QStringLiteral("eodhd-realtime"), PathPart(path, 3), value("api_token"), false};
    // The search text is part of the path here rather than a query item, so it is percent-decoded
    // separately.
    if (path.startsWith(QStringLiteral("/api/search/")))
        return Call{eodhd, QStringLiteral("eodhd-search"), QUrl::fromPercentEncoding(PathPart(path, 3).toLatin1()),
                    value("api_token"), true};
    return std::nullopt;
}

// Only Content-Type is set here; SerializeReply adds Content-Length from the body.
FakeProvider::Reply Make(int status, const char* reason, const QByteArray& contentType, const QByteArray& body)
{
    FakeProvider::Reply reply;
    reply.status = status;
    reply.reason = reason;
    reply.headers.append({"Content-Type", contentType});
    reply.body = body;
    return reply;
}

const QByteArray Json = "application/json";

// Alpha Vantage's intraday bars of the regular session only (09:30 to 16:00 New York time).
QByteArray RegularHours(const QByteArray& answer)
{
    QList<QByteArray> kept;
    for (const QByteArray& line : answer.split('\n')) {
        // Characters 11 to 15 of a bar line such as "2024-01-30 09:35:00,..." are "09:35". The
        // fixed width makes string comparison match time order: a 09:30 bar is dropped, while
        // 09:35 and 16:00 are kept. Lines not starting with "20", such as a header, always stay.
        const QByteArray time = line.mid(11, 5);
        if (!line.startsWith("20") || (time > "09:30" && time <= "16:00"))
            kept.append(line);
    }
    return kept.join('\n');
}
const QByteArray Csv = "text/csv";
const QByteArray Text = "text/plain";

// The objects of a JSON array, each as the bytes it was sent as.
QList<QByteArray> JsonObjects(const QByteArray& array)
{
    QList<QByteArray> objects;
    qsizetype start = -1;
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const char c = array[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' && depth++ == 0) {
            start = i;
        } else if (c == '}' && --depth == 0) {
            objects.append(array.mid(start, i - start + 1));
        }
    }
    return objects;
}

// Each service's own answer to a wrong key. Alpha Vantage answers 200 with an error message, and
// any source not named (eodhd) gets a plain-text 401.
FakeProvider::Reply WrongKey(const QString& source)
{
    if (source == QStringLiteral("tiingo"))
        return Make(401, "Unauthorized", Json, R"({"detail":"Invalid token."})");
    if (source == QStringLiteral("av"))
        return Make(
            200, "OK", Json,
            "{\n    \"Error Message\": \"the parameter apikey is invalid or missing. Please claim your free API "
            "key on (https://www.alphavantage.co/support/#api-key).\"\n}");
    if (source == QStringLiteral("mktdata"))
        return Make(401, "Unauthorized", Json, R"({"s":"error","errmsg":"Invalid token header."})");
    if (source == QStringLiteral("mktstack"))
        return Make(
            401, "Unauthorized", Json,
            R"({"error":{"code":"invalid_access_key","message":"You have not supplied a valid API Access Key."}})");
    return Make(401, "Unauthorized", Text, "Unauthenticated");
}
}  // namespace

FakeProvider::FakeProvider(QString samplesFolder, QObject* parent)
    : QAbstractHttpServer(parent), m_samples(std::move(samplesFolder))
{
}

FakeProvider::~FakeProvider() = default;

// A positive day count makes Tiingo daily answers come from GeneratedTiingo instead of samples;
// zero or less turns that off.
void FakeProvider::setGeneratedDays(int days)
{
    m_generated = days > 0 ? std::make_unique<GeneratedTiingo>(days) : nullptr;
}

// Port 0 lets the system choose; the port actually bound is returned, and 0 means listening
// failed. The server is owned by this object, and each new connection is counted for
// "/_fake/stats".
quint16 FakeProvider::start(quint16 port)
{
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, port))
        return 0;
    connect(server, &QTcpServer::newConnection, this, [this] { ++m_connections; });
    bind(server);
    return server->serverPort();
}

// Codes are kept in upper case, so a fault set for "aapl" also hits "AAPL"; an empty kind removes
// the fault.
void FakeProvider::setFault(const QString& code, const QString& kind)
{
    if (kind.isEmpty())
        m_faults.remove(code.toUpper());
    else
        m_faults.insert(code.toUpper(), kind);
}

// A day limit of zero or less switches the plan off. The request history is emptied, so the new
// limits count from here.
void FakeProvider::setAvPlan(int perMinute, int perDay, int windowMs)
{
    m_avPerMinute = perMinute;
    m_avPerDay = perDay;
    m_avWindowMs = windowMs;
    m_avTimes.clear();
}

// Faults, counters, plan and quota use are reset, while the server's key, quota size and generated
// series stay as they are. With its limits at zero the plan is off.
void FakeProvider::clear()
{
    m_faults.clear();
    m_delayMs = 0;
    m_asked.clear();
    setAvPlan(0, 0, 60000);
    m_consumed.clear();
    m_connections = 0;
    m_requests = 0;
    m_lastHeaders.clear();
    m_lastTarget.clear();
}

// Control paths are handled first so they never count as requests. Any routed request is counted
// and its headers and target recorded, even one with a wrong key.
bool FakeProvider::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    if (request.url().path().startsWith(QStringLiteral("/_fake/")))
        return HandleControl(request, socket);
    const std::optional<Call> call = Route(request.url());
    if (!call)
        return false;
    ++m_requests;
    m_lastHeaders = request.headers();
    m_lastTarget = request.url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    QString fault = FaultFor(*call);
    if (fault == QStringLiteral("redirect")) {
        // "localhost" stands for another host: it answers with prices of its own.
        if (request.url().host() != QStringLiteral("localhost")) {
            QUrl elsewhere = request.url();
            elsewhere.setHost(QStringLiteral("localhost"));
            Reply moved = Make(301, "Moved Permanently", Text, "Moved");
            moved.headers.append({QByteArray("Location"), elsewhere.toEncoded()});
            socket->write(SerializeReply(moved));
            return true;
        }
        fault.clear();
    }
    if (m_delayMs <= 0) {
        Deliver(socket, fault, Answer(*call, fault));
        return true;
    }
    // The answer is built now, so the key check, plan counting and quota use happen at arrival,
    // and only the writing waits. Because the socket is the timer's context, a socket gone before
    // the delay ends gets nothing.
    QTimer::singleShot(m_delayMs, socket,
                       [this, socket, fault, reply = Answer(*call, fault)] { Deliver(socket, fault, reply); });
    return true;
}

// The answer for every path neither Route nor the control handler accepts.
void FakeProvider::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    socket->write(SerializeReply(Make(404, "Not Found", "text/html", "<html><body><h1>Not Found</h1></body></html>")));
}

bool FakeProvider::HandleControl(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // mid(7) strips "/_fake/"; any name besides the five below returns false and ends in the 404.
    const QString what = request.url().path().mid(7);
    const QUrlQuery q(request.url());
    QByteArray body = "ok";
    if (what == QStringLiteral("fault")) {
        setFault(q.queryItemValue(QStringLiteral("code")), q.queryItemValue(QStringLiteral("kind")));
    } else if (what == QStringLiteral("clear")) {
        clear();
    } else if (what == QStringLiteral("stats")) {
        body = QStringLiteral(R"({"connections":%1,"requests":%2})").arg(m_connections).arg(m_requests).toUtf8();
    } else if (what == QStringLiteral("target")) {
        body = m_lastTarget;
    } else if (what == QStringLiteral("last")) {
        body.clear();
        // The headers of the last routed request, one "name: value" per line.
        for (const auto& [name, value] : m_lastHeaders)
            body += name + ": " + value + "\n";
    } else {
        return false;
    }
    socket->write(SerializeReply(Make(200, "OK", Text, body)));
    return true;
}

// Every ticker is passed to FaultOf, so each one's ask counter advances. The first fault that is
// neither empty nor "unknown" applies to the whole request.
QString FakeProvider::FaultFor(const Call& call)
{
    if (call.kind != QStringLiteral("tiingo-iex"))
        return FaultOf(call.symbol);
    // Tiingo's latest quotes for many tickers: a ticker it does not know is left out of the answer,
    // any other fault of one of them is the whole request's.
    QString fault;
    for (const QString& ticker : call.symbol.split(u',')) {
        const QString own = FaultOf(ticker);
        if (fault.isEmpty() && own != QStringLiteral("unknown"))
            fault = own;
    }
    return fault;
}

QString FakeProvider::FaultOf(const QString& symbol)
{
    const QString code = symbol.toUpper();
    const QString fault = m_faults.value(code);
    // The counter grows on every ask, with or without a fault, and only clear() resets it. A
    // "once:" fault set after its symbol was already asked therefore never fires; "once:http500"
    // on a fresh counter gives "http500" once and nothing after.
    const int asked = m_asked[code]++;
    if (!fault.startsWith(QStringLiteral("once:")))
        return fault;
    return asked == 0 ? fault.mid(5) : QString();
}

// Alpha Vantage's free plan: its "Note" when the minute's requests are used, its "Information"
// when the day's are.
bool FakeProvider::AvPlanAnswer(const Call& call, Reply& reply)
{
    // Times are recorded only for requests let through. Nothing expires them for the day limit, so
    // with 5 a minute and 25 a day the sixth request inside one window gets the minute note and
    // any request after 25 accepted ones gets the day's answer.
    if (call.source != QStringLiteral("av") || call.search || m_avPerDay <= 0)
        return false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_avTimes.size() >= m_avPerDay) {
        reply = Make(200, "OK", Json, Sample(QStringLiteral("av-error"), QStringLiteral("ratelimit")));
        return true;
    }
    const auto inWindow =
        std::count_if(m_avTimes.cbegin(), m_avTimes.cend(), [&](qint64 t) { return now - t < m_avWindowMs; });
    if (inWindow >= m_avPerMinute) {
        reply = Make(200, "OK", Json, Sample(QStringLiteral("av-error"), QStringLiteral("note-perminute")));
        return true;
    }
    m_avTimes.append(now);
    return false;
}

FakeProvider::Reply FakeProvider::Answer(const Call& call, const QString& fault)
{
    // Checking the key first means a wrong key uses none of the plan or quota.
    if (call.key != m_key)
        return WrongKey(call.source);
    if (Reply limited; AvPlanAnswer(call, limited))
        return limited;
    // slow and trickle change only how the bytes are sent, so their body is the normal one.
    const bool normal =
        fault.isEmpty() || fault.startsWith(QStringLiteral("slow")) || fault.startsWith(QStringLiteral("trickle"));
    Reply reply = normal ? DataAnswer(call) : FaultAnswer(call, fault);
    AddQuotaHeaders(call, reply);
    return reply;
}

FakeProvider::Reply FakeProvider::SearchAnswer(const Call& call)
{
    const QByteArray sample = Sample(call.kind, QStringLiteral("apple"));
    const QByteArray text = call.symbol.toUtf8().toLower();
    const bool eodhd = call.kind == QStringLiteral("eodhd-search");
    const QList<QByteArray> items = eodhd ? JsonObjects(sample) : sample.split('\n');
    QList<QByteArray> found;
    for (qsizetype i = eodhd ? 0 : 1; i < items.size(); ++i) {
        if (!text.isEmpty() && items[i].toLower().contains(text))
            found.append(items[i]);
    }
    if (eodhd)
        return Make(200, "OK", Json, '[' + found.join(',') + ']');
    if (found.isEmpty() && call.kind == QStringLiteral("tiingo-search"))
        return Make(200, "OK", Csv, "[]");
    found.prepend(items.first());
    QByteArray body = found.join('\n');
    if (!body.endsWith('\n'))
        body += '\n';
    return Make(200, "OK", Csv, body);
}

FakeProvider::Reply FakeProvider::DataAnswer(const Call& call)
{
    if (call.search)
        return SearchAnswer(call);
    if (m_generated && call.kind == QStringLiteral("tiingo-daily"))
        return Make(200, "OK", Csv, m_generated->answer(call.symbol));
    if (call.kind == QStringLiteral("tiingo-iex"))
        return Make(200, "OK", Csv, IexAnswer(call.symbol));
    const QByteArray body = Sample(call.kind, call.symbol);
    // Only Marketstack answers are labelled JSON; all other data answers are sent as text/csv.
    return Make(200, "OK", call.source == QStringLiteral("mktstack") ? Json : Csv,
                call.regularHours ? RegularHours(body) : body);
}

// Tiingo's latest quotes for the tickers asked (comma-separated): a row of each, upper case, the
// last asked first (the real service keeps no order); a ticker with the fault "unknown" is left out,
// and "[]" comes when none is left.
QByteArray FakeProvider::IexAnswer(const QString& tickers) const
{
    QByteArray header;
    QList<QByteArray> rows;
    for (const QString& asked : tickers.split(u',')) {
        const QString ticker = asked.toUpper();
        if (m_faults.value(ticker) == QStringLiteral("unknown"))
            continue;
        const QByteArray sample = Sample(QStringLiteral("tiingo-iex"), ticker);
        // A sample without a newline gives 0 here, so the header is empty and the whole sample is
        // the row.
        const qsizetype rowsStart = sample.indexOf('\n') + 1;
        header = sample.left(rowsStart);
        QByteArray row = sample.mid(rowsStart);
        if (!row.endsWith('\n'))
            row += '\n';
        rows.prepend(row);
    }
    return rows.isEmpty() ? QByteArray("[]") : header + rows.join();
}

// Named faults get their service-like answers. Any other name, including the ones Deliver acts on,
// falls through to the normal data answer.
FakeProvider::Reply FakeProvider::FaultAnswer(const Call& call, const QString& fault)
{
    const QString& s = call.source;
    if (fault == QStringLiteral("errortext"))
        return Make(200, "OK", Text, "Error: the service could not handle this request");
    if (fault == QStringLiteral("controlchars"))
        return Make(200, "OK", Text,
                    "Error:\x1b]0;owned\x07\x1b[2J gone\x7f\r\xc2\x9b"
                    "1Amoved");
    if (fault == QStringLiteral("http429"))
        return Make(429, "Too Many Requests", Text, "Too Many Requests");
    if (fault == QStringLiteral("perminute")) {
        if (s == QStringLiteral("av"))
            return Make(200, "OK", Json, Sample(QStringLiteral("av-error"), QStringLiteral("note-perminute")));
        Reply reply = Make(429, "Too Many Requests", Text, "Too Many Requests");
        reply.headers.append({QByteArray("Retry-After"), QByteArray("1")});
        return reply;
    }
    if (fault == QStringLiteral("maintenance"))
        return Make(200, "OK", "text/html",
                    "<!DOCTYPE html>\n<html><head><title>Down for maintenance</title></head>\n<body><h1>We are "
                    "performing scheduled maintenance.</h1><p>Please check back soon.</p></body></html>\n");
    if (fault == QStringLiteral("plain"))
        return Make(200, "OK", Csv, Sample(call.kind, QStringLiteral("AAPL-plain")));  // the one recorded
    if (fault == QStringLiteral("leadingblank") || fault == QStringLiteral("bom")) {
        Reply reply = DataAnswer(call);
        reply.body.prepend(fault == QStringLiteral("bom") ? QByteArray("\xEF\xBB\xBF") : QByteArray("\n"));
        return reply;
    }
    if (fault.startsWith(QStringLiteral("split:"))) {
        Reply reply = DataAnswer(call);
        // The date after "split:" is read as an ISO date.
        reply.body = SplitTiingoAnswer(reply.body, QDate::fromString(fault.section(u':', 1), Qt::ISODate), 4);
        return reply;
    }
    if (fault == QStringLiteral("old")) {
        Reply reply = DataAnswer(call);
        reply.body.replace("2024-", "2019-");
        return reply;
    }
    if (fault == QStringLiteral("forged")) {
        // After the first quote, a line shaped like another stock's record start, and its prices.
        Reply reply = DataAnswer(call);
        // The offset just past the second newline, where the third line begins: for "h\nr1\nr2\n"
        // the insertion goes before "r2". The inserted line is built around the answer's first
        // line.
        const qsizetype second = reply.body.indexOf('\n', reply.body.indexOf('\n') + 1) + 1;
        const QByteArray header = reply.body.left(reply.body.indexOf('\n'));
        reply.body.insert(second,
                          "Intl Business Machines,IBM," + header + "\n2024-01-30,1,1,1,1,1,1,1,1,1,1,0.0,1.0\n");
        return reply;
    }
    if (fault == QStringLiteral("http500"))
        return Make(500, "Internal Server Error", "text/html",
                    "<html><body><h1>500 Internal Server Error</h1></body></html>");
    if (fault == QStringLiteral("blank404"))
        return Make(404, "Not Found", Text, "");
    if (fault == QStringLiteral("cached")) {
        Reply reply = DataAnswer(call);
        reply.status = 203;
        reply.reason = "Non-Authoritative Information";
        return reply;
    }
    if (fault == QStringLiteral("garbage"))
        return Make(200, "OK", Csv, QByteArray("date,close\n\x00\x01\x02\xff\xfe\x00garbage", 24));
    // Tiingo daily gets its recorded empty-range sample and Marketstack an empty data array. The
    // rest get only the sample's first line, or an empty body when the sample has no newline.
    if (fault == QStringLiteral("empty")) {
        if (s == QStringLiteral("tiingo") && call.kind == QStringLiteral("tiingo-daily"))
            return Make(200, "OK", Csv, Sample(QStringLiteral("tiingo-daily"), QStringLiteral("empty-range")));
        if (s == QStringLiteral("mktstack"))
            return Make(200, "OK", Json, R"({"pagination":{"limit":1000,"offset":0,"count":0,"total":0},"data":[]})");
        const QByteArray sample = Sample(call.kind, call.symbol);
        return Make(200, "OK", Csv, sample.left(sample.indexOf('\n') + 1));
    }
    if (fault == QStringLiteral("unknown")) {
        if (s == QStringLiteral("tiingo"))
            return Make(404, "Not Found", Json,
                        QByteArray(R"({"detail":"Error: Ticker ')") + call.symbol.toUtf8() + "' not found\"}");
        if (s == QStringLiteral("av"))
            return Make(200, "OK", Json, Sample(QStringLiteral("av-error"), QStringLiteral("invalid-symbol")));
        if (s == QStringLiteral("mktdata"))
            return Make(404, "Not Found", Json, R"({"s":"no_data"})");
        if (s == QStringLiteral("mktstack"))
            return Make(422, "Unprocessable Entity", Json,
                        Sample(QStringLiteral("mktstack-error"), QStringLiteral("unknown-symbol")));
        // EODHD's real-time quote answers an unknown ticker with 200 and a row of NA values.
        if (call.kind == QStringLiteral("eodhd-realtime"))
            return Make(200, "OK", Csv,
                        "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n"
                            + call.symbol.toUtf8() + ",NA,0,NA,NA,NA,NA,NA,NA,NA,NA\n");
        return Make(404, "Not Found", "text/html",
                    Sample(QStringLiteral("eodhd-error"), QStringLiteral("unknown-ticker")));
    }
    if (fault == QStringLiteral("ratelimit")) {
        if (s == QStringLiteral("tiingo"))
            return Make(429, "Too Many Requests", Json,
                        Sample(QStringLiteral("tiingo-error"), QStringLiteral("ratelimit")));
        if (s == QStringLiteral("av"))
            return Make(200, "OK", Json, Sample(QStringLiteral("av-error"), QStringLiteral("ratelimit")));
        if (s == QStringLiteral("mktdata"))
            return Make(429, "Too Many Requests", Json,
                        Sample(QStringLiteral("mktdata-error"), QStringLiteral("ratelimit")));
        if (s == QStringLiteral("mktstack"))
            return Make(
                429, "Too Many Requests", Json,
                R"({"error":{"code":"rate_limit_reached","message":"You have exceeded the maximum rate limitation allowed on your subscription plan."}})");
        return Make(402, "Payment Required", Text, "You exceeded your daily API requests limit.");
    }
    // reset, silent and truncated act on the connection; the answer itself is the normal one.
    return DataAnswer(call);
}

void FakeProvider::AddQuotaHeaders(const Call& call, Reply& reply)
{
    if (call.source != QStringLiteral("mktdata") && call.source != QStringLiteral("mktstack")
        && call.source != QStringLiteral("eodhd"))
        return;
    // Each answered request of these three sources is counted, fault answers included. Remaining
    // stops at 0: with a quota of 100 the third request reports 97.
    const int consumed = ++m_consumed[call.source];
    const QByteArray remaining = QByteArray::number(qMax(0, m_quota - consumed));
    const QByteArray limit = QByteArray::number(m_quota);
    if (call.source == QStringLiteral("mktdata")) {
        reply.headers.append({"X-Api-Ratelimit-Limit", limit});
        reply.headers.append({"X-Api-Ratelimit-Remaining", remaining});
        reply.headers.append({"X-Api-Ratelimit-Reset", QByteArray("1706797800")});
        reply.headers.append({"X-Api-Ratelimit-Consumed", QByteArray("1")});
    } else if (call.source == QStringLiteral("mktstack")) {
        reply.headers.append({"x-quota-remaining", remaining});
    } else {
        reply.headers.append({"X-RateLimit-Limit", limit});
        reply.headers.append({"X-RateLimit-Remaining", remaining});
    }
}

// The sample "<kind>-<symbol>.*"; for another symbol, the first sample of that kind with its
// symbol replaced by the one asked for.
QByteArray FakeProvider::Sample(const QString& kind, const QString& symbol) const
{
    // An exact file is tried first, in the order .csv, .json, .txt. Otherwise the first file by
    // name whose part after "kind-" has no dash before its extension is used, with every
    // occurrence of its symbol replaced. For kind "av-daily", "av-daily-AAPL.csv" gives "AAPL".
    // Nothing found gives an empty body.
    const QDir folder(m_samples);
    for (const QString& ext : {QStringLiteral(".csv"), QStringLiteral(".json"), QStringLiteral(".txt")}) {
        QFile exact(folder.filePath(kind + u'-' + symbol + ext));
        if (exact.open(QIODevice::ReadOnly))
            return exact.readAll();
    }
    const QStringList candidates = folder.entryList({kind + QStringLiteral("-*")}, QDir::Files, QDir::Name);
    for (const QString& name : candidates) {
        const QString base = name.mid(kind.size() + 1).section(u'.', 0, -2);
        if (base.contains(u'-'))
            continue;  // another kind that shares the prefix, such as av-daily-adjusted
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            return file.readAll().replace(base.toUtf8(), symbol.toUtf8());
    }
    return QByteArray();
}

void FakeProvider::Deliver(QTcpSocket* socket, const QString& fault, const Reply& reply)
{
    // A silent fault writes nothing and leaves the connection open, so the client must time out.
    const QByteArray bytes = SerializeReply(reply);
    if (fault == QStringLiteral("silent"))
        return;
    if (fault == QStringLiteral("reset")) {
        const linger hard{1, 0};  // close with RST instead of FIN
        ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        socket->abort();
        return;
    }
    if (fault == QStringLiteral("truncated")) {
        // Half the body is left off while Content-Length still names the whole: with a 100-byte
        // body, 50 bytes never come before the close.
        socket->write(bytes.left(bytes.size() - reply.body.size() / 2));
        socket->disconnectFromHost();
        return;
    }
    if (fault == QStringLiteral("endless") || fault.startsWith(QStringLiteral("huge:"))) {
        // "huge:N" asks for N megabytes in all, so "huge:3" is 3145728 bytes; "endless" passes -1.
        Stream(socket, reply, fault == QStringLiteral("endless") ? -1 : qint64(fault.section(u':', 1).toInt()) << 20);
        return;
    }
    if (fault.startsWith(QStringLiteral("trickle:"))) {
        Trickle(socket, bytes, reply.body.size(), fault.section(u':', 1).toInt());
        return;
    }
    if (fault.startsWith(QStringLiteral("slow"))) {
        // "slow" alone, or a delay of zero or less, waits 1000 ms; the QPointer keeps the write
        // off a socket that was deleted.
        const int delay = fault.section(u':', 1).toInt();
        QTimer::singleShot(delay > 0 ? delay : 1000, socket, [socket = QPointer<QTcpSocket>(socket), bytes] {
            if (socket)
                socket->write(bytes);
        });
        return;
    }
    socket->write(bytes);
}

// The status line, the reply's headers, then a Content-Length from the real body size.
QByteArray SerializeReply(const FakeProvider::Reply& reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    return out + reply.body;
}

// A whole answer (`bytes`, its body the last `bodyBytes`) as a slow line brings it: the head at
// once, then the body in ten parts, one every `intervalMs`.
void FakeProvider::Trickle(QTcpSocket* socket, const QByteArray& bytes, qsizetype bodyBytes, int intervalMs)
{
    constexpr int Parts = 10;
    const qsizetype head = bytes.size() - bodyBytes;
    socket->write(bytes.left(head));
    // Adding one makes ten parts always cover the body: 95 bytes give parts of 10, the tenth
    // carrying the last 5. The count of bytes sent is shared because the timer's lambda holds
    // copies, and the timer is owned by the socket and goes with it.
    const qsizetype part = bodyBytes / Parts + 1;
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(head);
    connect(timer, &QTimer::timeout, socket, [socket, timer, bytes, part, sent] {
        socket->write(bytes.mid(*sent, part));
        *sent += part;
        if (*sent >= bytes.size())
            timer->stop();
    });
    timer->start(intervalMs);
}

// The answer's head, then its last line over and over, a megabyte at a time while the client reads:
// `bytes` in all (announced in Content-Length), or without end (-1, announced by nothing).
void FakeProvider::Stream(QTcpSocket* socket, const Reply& reply, qint64 bytes)
{
    // The status is always 200, and the reply's Content-Length is not among its headers, so the
    // length announced here is the only one.
    QByteArray head = "HTTP/1.1 200 OK\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += bytes < 0 ? QByteArray("Connection: close\r\n\r\n")
                      : "Content-Length: " + QByteArray::number(bytes) + "\r\n\r\n";
    const QByteArray body = reply.body.endsWith('\n') ? reply.body : reply.body + '\n';
    // Searching back from the byte before the final newline finds the start of the last line,
    // which is kept with its newline and repeated until the filler reaches one megabyte.
    const QByteArray line = body.mid(body.lastIndexOf('\n', body.size() - 2) + 1);
    QByteArray filler;
    while (filler.size() < (1 << 20))
        filler += line;
    socket->write(head + body.left(bytes < 0 ? body.size() : qMin<qint64>(body.size(), bytes)));
    // Bytes still owed after the body: "huge:1" with a 300-byte body leaves 1048276; -1 means no
    // end.
    auto left = std::make_shared<qint64>(bytes < 0 ? -1 : qMax<qint64>(0, bytes - body.size()));
    auto more = [socket = QPointer<QTcpSocket>(socket), filler, left] {
        // Writing stops when the socket is gone or disconnected, when 4 MB are still waiting to go
        // out, or when nothing is owed. The last chunk is cut so the total matches Content-Length
        // exactly.
        while (socket && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < (4 << 20)
               && *left != 0) {
            const qint64 n = *left < 0 ? filler.size() : qMin<qint64>(*left, filler.size());
            socket->write(filler.left(n));
            if (*left > 0)
                *left -= n;
        }
    };
    // Each bytesWritten refills the buffer as the client reads, and the first call starts the
    // flow.
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}
