// How the download loop treats answers that bring no quotes: what it makes of each kind of
// failure, the shape an answer must have to be kept, a whole run against Alpha Vantage's free
// plan (5 requests a minute, 25 a day) with 30 codes, a run that keeps to a plan's number a
// minute, and limits that never lift.
#include "FakeProvider.h"
#include "support/RecordingRunView.h"
#include "support/ScriptedDialogs.h"

#include "convert/AnswerShape.h"
#include "convert/SourceConverters.h"
#include "download/AnswerWriter.h"
#include "download/DownloadLoop.h"
#include "download/Endpoints.h"
#include "download/FailureVerdict.h"
#include "download/HttpFetch.h"
#include "download/RequestUrls.h"
#include "download/StartPacing.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "state/Sources.h"
#include "state/Version.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

namespace {
constexpr int Refused = -2147012867;
constexpr int TimedOut = -2147012894;

HttpAnswer Delivered(int status, const QString& body, const QString& headers = {})
{
    HttpAnswer reply;
    reply.delivered = true;
    reply.statusCode = status;
    reply.text = body;
    reply.headers = headers;
    return reply;
}

// The state of a run from the row's columns "source" and "latest".
AppState RowState()
{
    QFETCH(int, source);
    QFETCH(bool, latest);
    AppState state;
    state.source = static_cast<Source>(source);
    state.bVandaag = latest;
    return state;
}

QString Sample(const char* name)
{
    QFile file(QStringLiteral(PG_SHARED_SAMPLES "/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A run of latest quotes from `source` at the fake provider on `port`, for `codes` codes named
// C00, C01, ..., with its folders in `dir`.
RunRequests PrepareRun(AppState& state, const QTemporaryDir& dir, Source source, quint16 port, int codes)
{
    for (const SourceRecord& record : Sources()) {
        if (const SourceRequests& requests = RequestsOf(record.source); requests.latest)
            qputenv(requests.endpointVariable, QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
    }
    qputenv("PRICEGLEANER_NOW", "2024-02-01T18:00:00");
    Clock::reset();
    ApplyLanguageTexts(state, QStringLiteral("English"));
    state.sAvAPIkey = state.sTiingoAPIkey = state.sMktDataAPIkey = QStringLiteral("fake-key");
    state.sUserAgent = Version::UserAgent();
    state.strTempPad = dir.path() + u'/';
    state.strOpslagPad = dir.path() + QStringLiteral("/out/");
    state.source = source;
    state.bVandaag = true;
    state.bList = true;
    for (int i = 0; i < codes; ++i)
        state.cboFondsItems << QStringLiteral("C%1,Company %1").arg(i, 2, 10, QLatin1Char('0'));
    state.strAlleCodes = state.cboFondsItems.join(QStringLiteral("\r\n"));
    return BuildUrlList(state, MakeUrlTemplates(state));
}
}  // namespace

class tst_Failures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void judgeFailure_data();
    void judgeFailure();
    void answerShape_data();
    void answerShape();
    void answerKeepsToItsCode_data();
    void answerKeepsToItsCode();
    void alphaVantageFreePlan();
    void startPacing_data();
    void startPacing();
    void perMinuteNumberKept_data();
    void perMinuteNumberKept();
    void limitThatNeverLifts_data();
    void limitThatNeverLifts();
};

void tst_Failures::judgeFailure_data()
{
    QTest::addColumn<HttpAnswer>("reply");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<int>("waitMs");
    const Pacing pacing;
    auto row = [](const char* name, const HttpAnswer& reply, Verdict verdict, int waitMs) {
        QTest::newRow(name) << reply << static_cast<int>(verdict) << waitMs;
    };
    HttpAnswer refused;
    refused.errorNumber = Refused;
    HttpAnswer timedOut;
    timedOut.errorNumber = TimedOut;
    row("refused: asked again", refused, Verdict::Retry, 0);
    row("time-out: has waited its minute already", timedOut, Verdict::Final, 0);
    row("503", Delivered(503, QStringLiteral("Service Unavailable")), Verdict::Retry, 0);
    row("502 with Retry-After", Delivered(502, QString(), QStringLiteral("Retry-After: 7")), Verdict::Retry, 7000);
    row("429 without Retry-After", Delivered(429, QStringLiteral("Too Many Requests")), Verdict::Retry, 0);
    row("429 with Retry-After", Delivered(429, QString(), QStringLiteral("retry-after: 3")), Verdict::WaitMinute, 3000);
    row("Retry-After bounded", Delivered(429, QString(), QStringLiteral("Retry-After: 86400")), Verdict::WaitMinute,
        pacing.longestWaitMs);
    row("av per minute", Delivered(200, Sample("av-error-note-perminute.json")), Verdict::WaitMinute, pacing.minuteMs);
    row("av per day", Delivered(200, Sample("av-error-ratelimit.json")), Verdict::StopProvider, 0);
    row("tiingo hourly", Delivered(429, Sample("tiingo-error-ratelimit.json")), Verdict::StopProvider, 0);
    row("market data credits", Delivered(429, Sample("mktdata-error-ratelimit.json")), Verdict::StopProvider, 0);
    row("eodhd daily", Delivered(402, QStringLiteral("You exceeded your daily API requests limit.")),
        Verdict::StopProvider, 0);
    row("key refused", Delivered(401, QStringLiteral("{\"detail\":\"Invalid token.\"}")), Verdict::StopProvider, 0);
    row("unknown ticker", Delivered(404, Sample("tiingo-error-unknown-ticker.json")), Verdict::Final, 0);
    row("premium endpoint", Delivered(200, Sample("av-error-premium.json")), Verdict::Final, 0);
}

void tst_Failures::judgeFailure()
{
    QFETCH(HttpAnswer, reply);
    const Judgement judgement = JudgeFailure(reply, reply.text, Pacing());
    QTEST(static_cast<int>(judgement.verdict), "verdict");
    QTEST(judgement.waitMs, "waitMs");
}

void tst_Failures::answerShape_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("latest");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("tidied");  // what joins the download file
    QTest::addColumn<bool>("quotes");
    const QString eod =
        QStringLiteral("Date,Open,High,Low,Close,Adjusted_close,Volume\n2024-01-02,1,2,0.5,1.5,1.5,9\n");
    auto row = [](const char* name, Source source, bool latest, const QString& answer, const QString& tidied,
                  bool quotes) {
        QTest::newRow(name) << static_cast<int>(source) << latest << answer << tidied << quotes;
    };
    row("eodhd, empty first line", Source::EodHd, false, u"\n"_qs + eod, eod, true);
    row("eodhd, byte-order mark and CR LF", Source::EodHd, false, u"\uFEFF\r\n"_qs + eod, eod, true);
    row("eodhd, header alone", Source::EodHd, false, eod.section(u'\n', 0, 0), eod.section(u'\n', 0, 0), false);
    row("eodhd real-time, NA", Source::EodHd, true, Sample("eodhd-realtime-NOPE.US.csv"),
        Sample("eodhd-realtime-NOPE.US.csv"), false);
    row("market data plain", Source::MarketData, false, u"t,o,h,l,c,v\n1704171600,185.3,187.1,184.8,186.1,75080650"_qs,
        u"Date,Open,High,Low,Close,Volume\n2024-01-02,185.3,187.1,184.8,186.1,75080650"_qs, true);
    row("tiingo empty range", Source::Tiingo, false, u"[]"_qs, u"[]"_qs, false);
    const QString tiingo =
        u"date,close,high,low,open,volume,adjClose,adjHigh,adjLow,adjOpen,adjVolume\n2024-01-02,1,1,1,1,1,1,1,1,1,1,"_qs;
    row("tiingo, characters beyond ASCII", Source::Tiingo, false, tiingo + u"Soci\u00E9t\u00E9 \u20AC\n"_qs,
        tiingo + u"Soci\u00E9t\u00E9 \u20AC\n"_qs, true);
    row("av information", Source::AlphaVantage, false, Sample("av-error-ratelimit.json"),
        Sample("av-error-ratelimit.json"), false);
    row("an HTML page", Source::Tiingo, false, u"<html><title>Maintenance</title></html>"_qs,
        u"<html><title>Maintenance</title></html>"_qs, false);
    row("marketstack json", Source::MarketStack, false, Sample("mktstack-eod-AAPL.json"),
        Sample("mktstack-eod-AAPL.json"), true);
    // Long enough to be cut into several pieces on its way into the download file.
    QString plain = u"t,o,h,l,c,v\n"_qs;
    QString human = u"Date,Open,High,Low,Close,Volume\n"_qs;
    for (qint64 day = 0; day < 40000; ++day) {
        plain += QStringLiteral("%1,185.3,187.1,184.8,186.1,75080650\n").arg(1704171600 + day * 86400);
        human += QDate(2024, 1, 2).addDays(day).toString(Qt::ISODate) + u",185.3,187.1,184.8,186.1,75080650\n"_qs;
    }
    row("market data plain, several pieces", Source::MarketData, false, plain, human, true);
}

void tst_Failures::answerShape()
{
    QFETCH(QString, answer);
    QFETCH(QString, tidied);
    const AppState state = RowState();
    const QByteArray received = answer.toUtf8();
    QByteArray bytes = received;
    AnswerTidy(SelectedConversion(state).columns).piece(bytes);
    QCOMPARE(QString::fromUtf8(bytes), tidied);
    QTEST(AnswerHoldsQuotes(bytes, state), "quotes");

    // The same answer arriving in parts of seven bytes (cutting characters apart) joins the
    // download file the same way.
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("earlier record\r\n");
    AnswerWriter writer(state, file, u"Apple,AAPL"_qs);
    for (qsizetype at = 0; at < received.size(); at += 7)
        QVERIFY(writer.add(received.sliced(at, std::min<qsizetype>(7, received.size() - at))));
    QVERIFY(writer.finish());
    QTEST(writer.valid(u"OK"_qs), "quotes");
    QVERIFY(writer.isText());
    QVERIFY(!writer.valid(u"Not Found"_qs));
    file.seek(0);
    QCOMPARE(QString::fromUtf8(file.readAll()),
             u"earlier record\r\nApple,AAPL,"_qs + tidied + (tidied.endsWith(u"\r\n"_qs) ? QString() : u"\r\n"_qs));
    writer.discard();
    file.seek(0);
    QCOMPARE(file.readAll(), QByteArray("earlier record\r\n"));
}

// What joins the download file behind the tag "Apple,AAPL": the answer's first line is the code's
// only header (a later line shaped like a record start is left out, so the lines stay the code's),
// columns in another order are put in the source's order, and an answer that cannot be quotes is
// refused with the reason.
void tst_Failures::answerKeepsToItsCode_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("latest");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("written");  // the record's text after the tag; empty: not kept
    QTest::addColumn<QString>("refusal");
    const QByteArray tiingo = "date,close,high,low,open,volume,adjClose,adjHigh,adjLow,adjOpen,adjVolume\n"
                              "2024-01-02,2,3,1,1.5,9,2,3,1,1.5,9\n";
    const QByteArray eod = "Date,Open,High,Low,Close,Adjusted_close,Volume\n2024-01-02,1,2,0.5,1.5,1.5,9\n";
    auto row = [](const char* name, Source source, bool latest, const QByteArray& answer, const QByteArray& written,
                  const QString& refusal = {}) {
        QTest::newRow(name) << static_cast<int>(source) << latest << answer << written << refusal;
    };
    row("tiingo, another stock's record start", Source::Tiingo, false,
        tiingo + "Intl Business Machines,IBM," + tiingo.first(tiingo.indexOf('\n') + 1) + "2024-01-03,7,7,7,7,7\n",
        tiingo + "2024-01-03,7,7,7,7,7\n\r\n");
    row("eodhd, a header in capitals", Source::EodHd, false, eod + "EVIL,EVIL,DATE,OPEN\n2024-01-03,1,1,1,1,1,1\n",
        eod + "2024-01-03,1,1,1,1,1,1\n\r\n");
    row("alpha vantage, its header again", Source::AlphaVantage, false,
        "timestamp,open,high,low,close,volume\n2024-01-02,1,2,0.5,1.5,9\nX,Y,timestamp,open,high\n",
        "timestamp,open,high,low,close,volume\n2024-01-02,1,2,0.5,1.5,9\n\r\n");
    row("eodhd real-time, a header again", Source::EodHd, true,
        "code,timestamp,gmtoffset,open,high,low,close,volume\nAAPL.US,1706734740,0,1,2,0.5,1.5,9\n"
        "IBM.US,x,0,open,high\n",
        "code,timestamp,gmtoffset,open,high,low,close,volume\nAAPL.US,1706734740,0,1,2,0.5,1.5,9\n\r\n");
    row("tiingo, a text column holding letters stays", Source::Tiingo, false,
        tiingo + "2024-01-03,2,3,1,1.5,9,2,3,1,1.5,9,Dividend\n",
        tiingo + "2024-01-03,2,3,1,1.5,9,2,3,1,1.5,9,Dividend\n\r\n");
    row("marketstack json over several lines", Source::MarketStack, false,
        "{\"data\":[\r\n{\"open\":1,\"symbol\":\"AAPL\"}\n]}\n",
        "{\"data\":[  {\"open\":1,\"symbol\":\"AAPL\"} ]} \r\n");
    row("tiingo, columns in another order", Source::Tiingo, false,
        "date,adjOpen,adjHigh,adjLow,adjClose,adjVolume\r\n2024-01-02,1.5,3,1,2,9\r\n",
        "date,close,high,low,open,volume,adjClose,adjHigh,adjLow,adjOpen,adjVolume\r\n2024-01-02,,,,,,2,3,1,1.5,9\r\n");
    row("alpha vantage adjusted series as it stands", Source::AlphaVantage, false,
        "timestamp,open,high,low,close,adjusted_close,volume\n2024-01-02,1,2,0.5,1.5,1.4,9\n",
        "timestamp,open,high,low,close,adjusted_close,volume\n2024-01-02,1,2,0.5,1.5,1.4,9\n\r\n");
    row("tiingo without its adjusted close", Source::Tiingo, false,
        "date,close,high,low,open,volume,adjHigh,adjLow,adjOpen,adjVolume\n2024-01-02,2,3,1,1.5,9,3,1,1.5,9\n", {},
        u"no \"adjClose\" column in the answer's header"_qs);
    row("market data without a volume", Source::MarketData, false, "Date,Open,High,Low,Close\n2024-01-02,1,2,0.5,1.5\n",
        {}, u"no \"Volume\" column in the answer's header"_qs);
    row("five megabytes without a line break", Source::EodHd, false, eod + QByteArray(5 << 20, '1'), {},
        u"a line of more than 4 MB: not quote text"_qs);
}

void tst_Failures::answerKeepsToItsCode()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, written);
    const AppState state = RowState();
    QTemporaryFile file;
    QVERIFY(file.open());
    AnswerWriter writer(state, file, u"Apple,AAPL"_qs);
    // In parts of a megabyte and a few bytes, so that the pieces the writer cuts fall anywhere.
    for (qsizetype at = 0; at < answer.size(); at += 1000003)
        QVERIFY(writer.add(answer.sliced(at, std::min<qsizetype>(1000003, answer.size() - at))));
    QVERIFY(writer.finish());
    QTEST(writer.refusal(), "refusal");
    QCOMPARE(writer.valid(u"OK"_qs), !written.isEmpty());
    if (written.isEmpty())
        return;
    file.seek(0);
    QCOMPARE(file.readAll(), "Apple,AAPL," + written);
}

// 30 codes on the free plan: the run waits out each minute's limit and goes on, stops asking at
// the daily limit, and every code not downloaded is recorded with its reason.
void tst_Failures::alphaVantageFreePlan()
{
    constexpr int MinuteMs = 400;  // the plan's minute, shortened for the test
    FakeProvider provider(QStringLiteral(PG_SHARED_SAMPLES));
    const quint16 port = provider.start();
    QVERIFY(port != 0);
    provider.setAvPlan(5, 25, MinuteMs);
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AppState state;
    const RunRequests requests = PrepareRun(state, dir, Source::AlphaVantage, port, 30);

    RecordingRunView view;
    HttpSession session;
    Pacing pacing;
    pacing.minuteMs = MinuteMs + 100;
    const DownloadResult result = GetHistKoersen(state, view, session, requests, pacing);

    QFile file(result.file.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString download = QString::fromUtf8(file.readAll());
    const qsizetype records = download.count(QStringLiteral("timestamp,open"));
    QCOMPARE(records, 25);
    QCOMPARE(state.outcome.codes, 30);
    QCOMPARE(state.outcome.missing.size(), 5);
    QCOMPARE(state.outcome.missing.first().reason,
             state.text(TextId::RateLimitReached));  // "Your rate limit is reached"
    for (qsizetype i = 1; i < 5; ++i)
        QCOMPARE(state.outcome.missing[i].reason, QStringLiteral("not asked: ") + state.text(TextId::RateLimitReached));
    QCOMPARE(state.sMissingQuotes.count(QStringLiteral("\r\n")), 5);
    QVERIFY(!state.bStop);
    QCOMPARE(provider.requests(), 30);  // 25 answered, 4 minute limits waited out, 1 daily limit
}

void tst_Failures::startPacing_data()
{
    // Each event: "+N" moves the clock on N ms; "s" starts a request; "wN" expects a wait of N ms.
    QTest::addColumn<int>("perWindow");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("no number: never waits") << 0 << QStringList{u"s"_qs, u"s"_qs, u"s"_qs, u"w0"_qs};
    QTest::newRow("three a minute, the fourth waits for the first to leave the window")
        << 3 << QStringList{u"w0"_qs,     u"s"_qs,  u"+10"_qs, u"s"_qs,  u"+10"_qs, u"s"_qs,  u"w59980"_qs,
                            u"+59979"_qs, u"w1"_qs, u"+1"_qs,  u"w0"_qs, u"s"_qs,   u"w10"_qs};
    QTest::newRow("a sliding window, not the clock's minute")
        << 2 << QStringList{u"+59000"_qs, u"s"_qs, u"s"_qs, u"+2000"_qs, u"w58000"_qs, u"+58000"_qs, u"w0"_qs};
}

// The starts kept within a number a window, counted on the clock given (no test waits a minute).
void tst_Failures::startPacing()
{
    QFETCH(int, perWindow);
    QFETCH(QStringList, events);
    qint64 now = 1000000;
    StartPacing pacing(perWindow, 60000, [&now] { return now; });
    for (const QString& event : events) {
        if (event == u"s")
            pacing.started();
        else if (event.startsWith(u'+'))
            now += event.mid(1).toLongLong();
        else
            QVERIFY2(pacing.waitMs() == event.mid(1).toLongLong(),
                     qPrintable(event + QStringLiteral(": ") + QString::number(pacing.waitMs())));
    }
}

void tst_Failures::perMinuteNumberKept_data()
{
    QTest::addColumn<int>("atOnce");
    QTest::newRow("one after another") << 1;
    QTest::newRow("four at once") << 4;
}

// A plan's number a minute known to the run: however many requests are under way, no more start
// within a minute, so Alpha Vantage's per-minute note never comes and no code is asked twice.
void tst_Failures::perMinuteNumberKept()
{
    QFETCH(int, atOnce);
    constexpr int MinuteMs = 400;  // the plan's minute, shortened for the test
    FakeProvider provider(QStringLiteral(PG_SHARED_SAMPLES));
    const quint16 port = provider.start();
    QVERIFY(port != 0);
    provider.setAvPlan(5, 1000, MinuteMs);
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AppState state;
    const RunRequests requests = PrepareRun(state, dir, Source::AlphaVantage, port, 12);
    state.iRequestsAtOnce = atOnce;
    state.iRequestsPerMinute = 5;

    RecordingRunView view;
    HttpSession session;
    Pacing pacing;
    pacing.minuteMs = MinuteMs + 100;  // the program's minute a little longer than the provider's
    QElapsedTimer elapsed;
    elapsed.start();
    const DownloadResult result = GetHistKoersen(state, view, session, requests, pacing);

    QCOMPARE(provider.requests(), 12);
    QCOMPARE(result.file.downloaded.size(), 12);
    QCOMPARE(state.outcome.missing.size(), 0);
    // Five start at once, five a minute later, the last two a minute after those.
    QVERIFY2(elapsed.elapsed() >= 2 * pacing.minuteMs, qPrintable(QString::number(elapsed.elapsed())));
}

void tst_Failures::limitThatNeverLifts_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("requests");    // in the whole run of four codes
    QTest::addColumn<QString>("reason");  // the first code's reason begins so
    QTest::addColumn<bool>("rest");       // the codes after it are not asked
    const Pacing pacing;
    const int waited = 1 + pacing.minuteWaits;
    const int retried = 1 + pacing.retries;
    QTest::newRow("alpha vantage's per-minute note") << int(Source::AlphaVantage) << u"perminute"_qs << waited
                                                     << u"Thank you for using Alpha Vantage! Our standard API call "
                                                        u"frequency is 5 calls per minute"_qs
                                                     << true;
    // Market Data, which takes one code a request (Tiingo's latest quotes take many).
    QTest::newRow("429 with Retry-After")
        << int(Source::MarketData) << u"perminute"_qs << waited << u"Too Many Requests"_qs << true;
    QTest::newRow("429 without Retry-After")
        << int(Source::MarketData) << u"http429"_qs << retried << u"Too Many Requests"_qs << true;
    // A server error may be the code's own: the codes after it are still asked.
    QTest::newRow("500 is no limit") << int(Source::MarketData) << u"http500"_qs << 4 * retried
                                     << u"500 Internal Server Error"_qs << false;
}

// Every request meets the limit: the first code waits it out as often as the pacing allows, and
// then the source is not asked again in this run; the other codes are recorded with the reason,
// a readable line of the answer (not the brace its JSON begins with).
void tst_Failures::limitThatNeverLifts()
{
    QFETCH(int, source);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QFETCH(bool, rest);
    FakeProvider provider(QStringLiteral(PG_SHARED_SAMPLES));
    const quint16 port = provider.start();
    QVERIFY(port != 0);
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AppState state;
    constexpr int Codes = 4;
    const RunRequests requests = PrepareRun(state, dir, static_cast<Source>(source), port, Codes);
    for (const QString& entry : std::as_const(state.cboFondsItems))
        provider.setFault(entry.section(u',', 0, 0), fault);

    RecordingRunView view;
    HttpSession session;
    Pacing pacing;
    pacing.minuteMs = 20;
    pacing.firstRetryMs = 5;
    pacing.longestWaitMs = 20;
    GetHistKoersen(state, view, session, requests, pacing);

    QTEST(provider.requests(), "requests");
    QCOMPARE(state.outcome.codes, Codes);
    QCOMPARE(state.outcome.missing.size(), Codes);
    const QString first = state.outcome.missing.first().reason;
    QVERIFY2(first.startsWith(reason), qPrintable(first));
    for (qsizetype i = 1; i < Codes; ++i)
        QCOMPARE(state.outcome.missing[i].reason, rest ? u"not asked: "_qs + first : first);
    QCOMPARE(state.sMissingQuotes.count(u" not asked: "_qs), rest ? Codes - 1 : 0);
    QVERIFY(!state.bStop);
}

QTEST_GUILESS_MAIN(tst_Failures)
#include "tst_failures.moc"
