#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class GeneratedTiingo;

class QTcpServer;

// A stand-in for the five data sources on 127.0.0.1: it answers the request URLs of Tiingo,
// Alpha Vantage, Market Data, Marketstack and EODHD from the sample answers, checks the key,
// sends the quota headers with a falling count, and fails on request for chosen codes.
//
// Faults, per code (the symbol as it stands in the URL, any letter case):
//   errortext   200 with an error text              ratelimit  the source's own limit answer
//   http429     429 Too Many Requests               http500    500 Internal Server Error
//   reset       the connection is reset             silent     no answer at all
//   truncated   half the announced body, then close slow:MS    the normal answer after MS ms
//   empty       an empty data set                   unknown    the source's unknown-ticker answer
//   garbage     binary bytes with NUL characters    cached     the normal answer as 203 (from a cache)
//   leadingblank  the normal answer after an empty line        bom  ... after a byte-order mark
//   perminute   the source's per-minute limit (Alpha Vantage's "Note", else 429 with Retry-After: 1)
//   maintenance 200 with an HTML maintenance page     plain      Market Data's plain layout (t,o,h,l,c,v)
//   endless     the normal answer, then its last line repeated without end (no Content-Length)
//   huge:MB     the same, MB megabytes in all with their Content-Length
//   redirect    301 to the same URL on "localhost", which this server then answers as another host would
//   blank404    404 Not Found with an empty body
//   once:KIND   KIND for the first request of the code, the normal answer afterwards
//   old         the normal answer with every date five years earlier (2024 becomes 2019)
//   forged      the normal answer with a line shaped like the record start of "Intl Business
//               Machines,IBM" and a quote after it, after the first quote
//   trickle:MS  the normal answer's head at once, then its body in ten parts, one every MS ms
//   controlchars  200 with an error text holding terminal control characters (ESC, BEL, DEL, CR, C1)
//   split:DATE  Tiingo's daily answer after a 4-for-1 split on DATE (YYYY-MM-DD): every adjusted
//               price a quarter of what it was, so the whole history differs (SplitTiingoAnswer)
// An empty data set is the source's own: Tiingo "[]", Marketstack an empty data array, else the
// header alone. Alpha Vantage's intraday answer holds the extended-hours bars unless the request
// says extended_hours=false, as the real one does.
// setAvPlan emulates Alpha Vantage's free plan: `perMinute` requests in any `windowMs`, then its
// "Note"; `perDay` requests in all, then its daily-limit "Information".
// Ticker searches (Tiingo CSV, Alpha Vantage SYMBOL_SEARCH CSV, EODHD JSON) answer the lines or
// objects of the source's search sample that hold the search text (any letter case): "apple"
// finds them all, "AAPL" two at Tiingo, none an empty answer (Tiingo "[]", Alpha Vantage its
// header, EODHD "[]"). Faults apply to a search by its search text ("LIMIT=ratelimit"); a wrong
// key gets the source's own refusal.
// Tiingo's latest quotes (/iex/?tickers=A,B,...) answer a row for each ticker asked, upper case and
// the last asked first, leaving out a ticker with the fault "unknown" ("[]" when none is left); any
// other fault of one of the tickers is the whole request's.
// setGeneratedDays makes every Tiingo daily answer a generated one of that many days, for any code
// (GeneratedAnswers.h); 0 goes back to the samples.
// setDelay holds every answer (faults included) for that many milliseconds, as a distant server's
// round trip does; the answers of requests on several connections are held side by side.
// Control requests: /_fake/fault?code=C&kind=K (kind empty clears), /_fake/clear,
// /_fake/stats ({"connections":N,"requests":N}), /_fake/last (request header lines of the last
// data request, one per line), /_fake/target (the path and query of the last data request, as
// they arrived).
class FakeProvider : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit FakeProvider(QString samplesFolder, QObject* parent = nullptr);
    ~FakeProvider() override;

    // Listens on 127.0.0.1; 0 lets the system choose. Returns the port, 0 on failure.
    quint16 start(quint16 port = 0);

    void setKey(const QString& key) { m_key = key; }
    void setQuota(int quota) { m_quota = quota; }
    void setFault(const QString& code, const QString& kind);
    void setAvPlan(int perMinute, int perDay, int windowMs);
    void setGeneratedDays(int days);
    void setDelay(int ms) { m_delayMs = ms; }
    void clear();

    int connections() const { return m_connections; }
    int requests() const { return m_requests; }
    const QList<QPair<QByteArray, QByteArray>>& lastHeaders() const { return m_lastHeaders; }
    const QByteArray& lastTarget() const { return m_lastTarget; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

public:
    struct Call;
    struct Reply {
        int status = 200;
        QByteArray reason = "OK";
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };

private:
    bool HandleControl(const QHttpServerRequest& request, QTcpSocket* socket);
    Reply Answer(const Call& call, const QString& fault);
    Reply DataAnswer(const Call& call);
    Reply SearchAnswer(const Call& call);
    Reply FaultAnswer(const Call& call, const QString& fault);
    QString FaultFor(const Call& call);
    QString FaultOf(const QString& symbol);
    QByteArray IexAnswer(const QString& tickers) const;
    bool AvPlanAnswer(const Call& call, Reply& reply);
    void AddQuotaHeaders(const Call& call, Reply& reply);
    QByteArray Sample(const QString& kind, const QString& symbol) const;
    void Deliver(QTcpSocket* socket, const QString& fault, const Reply& reply);
    void Stream(QTcpSocket* socket, const Reply& reply, qint64 bytes);
    void Trickle(QTcpSocket* socket, const QByteArray& bytes, qsizetype bodyBytes, int intervalMs);

    QString m_samples;
    QString m_key = QStringLiteral("fake-key");
    int m_quota = 100;
    int m_delayMs = 0;
    QHash<QString, QString> m_faults;
    QHash<QString, int> m_asked;  // requests per code, for "once:" faults
    int m_avPerMinute = 0;
    int m_avPerDay = 0;
    int m_avWindowMs = 60000;
    QList<qint64> m_avTimes;  // when the plan's requests were answered (ms since the epoch)
    QHash<QString, int> m_consumed;
    int m_connections = 0;
    int m_requests = 0;
    QList<QPair<QByteArray, QByteArray>> m_lastHeaders;
    QByteArray m_lastTarget;
    std::unique_ptr<GeneratedTiingo> m_generated;
};

// The bytes of a whole HTTP/1.1 answer with its Content-Length.
QByteArray SerializeReply(const FakeProvider::Reply& reply);
