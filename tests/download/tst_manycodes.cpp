// Tiingo's latest quotes, up to 100 codes a request: the answer cut into each code's section by its
// ticker column, the download file byte for byte that of one request per code, a code the answer
// leaves out recorded with its reason, and a failed request costing each of its codes what it
// costs one code.
#include "FakeProvider.h"
#include "LatestRun.h"
#include "support/ScriptedDialogs.h"

#include "download/RequestUrls.h"
#include "download/TickerSections.h"
#include "state/AppState.h"

#include <QFile>
#include <QTest>

#include <memory>

namespace {
const QString Key = QStringLiteral("fake-key");
const QString NotInAnswer = QStringLiteral("no quotes: not in the source's answer");

// Faults as "CODE=KIND" pairs.
using Faults = QStringList;

// How a run asks: as its requests are built (up to 100 codes a request), or one request per code.
enum class Asking { ManyCodes, OneByOne };
}  // namespace

class tst_ManyCodes : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeProvider> m_provider;
    std::unique_ptr<ScriptedDialogs> m_dialogs;

    // Latest quotes from Tiingo for the codes T000, T001, ... (T042 as "t042", in lower case as a
    // list may have it) with the faults given; Stop is pressed after `stopAfterMs` when that is given.
    LatestRunResult Run(Asking asking, int codes, const Faults& faults, const QString& key = Key, int stopAfterMs = -1)
    {
        LatestRun run;
        run.source = Source::Tiingo;
        for (int i = 0; i < codes; ++i)
            run.entries
                << QStringLiteral("%1%2,Company %2").arg(i == 42 ? u"t"_qs : u"T"_qs).arg(i, 3, 10, QLatin1Char('0'));
        run.faults = faults;
        run.key = key;
        run.atOnce = 4;
        run.stopAfterMs = stopAfterMs;
        run.codesPerRequest = asking == Asking::OneByOne ? 1 : 0;
        return RunLatest(*m_provider, run);
    }

private slots:
    void initTestCase()
    {
        m_provider = StartProviderFor(Source::Tiingo);
        QVERIFY(m_provider);
    }

    void init() { m_dialogs = std::make_unique<ScriptedDialogs>(); }
    void cleanup() { m_dialogs.reset(); }

    void sections_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("understood");
        QTest::addColumn<QByteArray>("section");
        QFile sample(QStringLiteral(PG_SHARED_SAMPLES "/tiingo-iex-multi.csv"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = sample.readAll().split('\n');  // header, GOOGL, AAPL, ""
        const QByteArray multi = lines.join('\n');
        const QByteArray header = lines[0] + '\n';
        QTest::newRow("second row") << multi << u"AAPL"_qs << true << header + lines[2] + '\n';
        QTest::newRow("first row, lower-case code") << multi << u"googl"_qs << true << header + lines[1] + '\n';
        QTest::newRow("only a ticker that begins the same") << multi << u"AAP"_qs << true << QByteArray();
        QTest::newRow("header only") << header << u"AAPL"_qs << true << QByteArray();
        QTest::newRow("none of the tickers known") << QByteArray("[]\n") << u"AAPL"_qs << true << QByteArray();
        QTest::newRow("a refusal") << QByteArray(R"({"detail":"Invalid token."})") << u"AAPL"_qs << false
                                   << QByteArray();
        QTest::newRow("byte-order mark, CR LF, no final line end")
            << QByteArray("\xEF\xBB\xBFticker,last\r\nMSFT,1\r\nAAPL,2") << u"AAPL"_qs << true
            << QByteArray("ticker,last\r\nAAPL,2\n");
        QTest::newRow("two rows of one ticker, ticker not first")
            << QByteArray("last,ticker\n1,AAPL\n2,MSFT\n3,AAPL\n") << u"aapl"_qs << true
            << QByteArray("last,ticker\n1,AAPL\n3,AAPL\n");
    }

    // A code's section is the header and the rows of its ticker, whatever their order or case.
    void sections()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, code);
        QFETCH(bool, understood);
        QFETCH(QByteArray, section);
        const TickerSections sections(answer);
        QCOMPARE(sections.understood(), understood);
        QCOMPARE(sections.of(code), section);
    }

    // The codes of one request joined by commas, each encoded as a value of its own.
    void manyCodesUrl()
    {
        AppState state;
        state.sTiingoAPIkey = QStringLiteral("K");
        state.source = Source::Tiingo;
        state.bVandaag = true;
        state.cboFondsItems = {QStringLiteral("BRK.B,Berkshire"), QStringLiteral("A&B,Ampersand")};
        state.strAlleCodes = state.cboFondsItems.join(QStringLiteral("\r\n"));
        const RunRequests requests = BuildUrlList(state, MakeUrlTemplates(state));
        QCOMPARE(requests.codesPerRequest, 100);
        QCOMPARE(ManyCodesUrl(requests, {QStringLiteral("BRK.B"), QStringLiteral("A&B")}),
                 QStringLiteral("/iex/?tickers=BRK.B,A%26B&format=csv&token=K"));
        state.bVandaag = false;  // historical quotes: one request per code
        QCOMPARE(BuildUrlList(state, MakeUrlTemplates(state)).codesPerRequest, 1);
    }

    // 150 codes take 2 requests, and the download file is byte for byte that of one request per
    // code; the codes the answer leaves out are recorded with their reason, and the progress still
    // counts codes.
    void sameFileAsOneRequestPerCode()
    {
        const Faults unknown{u"T007=unknown"_qs, u"T120=unknown"_qs};
        const LatestRunResult one = Run(Asking::OneByOne, 150, unknown);
        const LatestRunResult many = Run(Asking::ManyCodes, 150, unknown);
        QCOMPARE(one.requests, 150);
        QCOMPARE(many.requests, 2);
        QCOMPARE(many.counted, 2);
        QVERIFY(many.file.startsWith("Company 000,T000,ticker,"));
        QVERIFY(many.file.contains("\r\nCompany 042,t042,ticker,"));
        QCOMPARE(many.file, one.file);
        QCOMPARE(many.codes, 150);
        QCOMPARE(many.missing.size(), 2);
        QCOMPARE(many.missingWith(NotInAnswer), 2);
        QCOMPARE(many.missingQuotes,
                 u"\r\nT007,Company 007 "_qs + NotInAnswer + u"\r\nT120,Company 120 "_qs + NotInAnswer);
        QVERIFY2(many.activities.contains(u"Downloading... 37 of 150  -  Company 036,T036"_qs),
                 qPrintable(many.activities.join(u'|')));
        QCOMPARE(many.progress.last(), 150);
    }

    void failedRequest_data()
    {
        QTest::addColumn<Faults>("faults");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("requests");  // -1: not counted
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("reason");  // of the codes of the failed request
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("notAsked");  // the codes after it
        QTest::newRow("refused key") << Faults{} << u"refused-key"_qs << 1 << 0 << u"Invalid token."_qs << 100 << 50;
        QTest::newRow("hourly limit in the second request")
            << Faults{u"T105=ratelimit"_qs} << Key << 2 << 100 << u"hourly request allocation"_qs << 50 << 0;
        QTest::newRow("server error, asked twice more")
            << Faults{u"T005=http500"_qs} << Key << 4 << 50 << u"500 Internal Server Error"_qs << 100 << 0;
        // Qt's network layer may send a request again on its own after a reset.
        QTest::newRow("connection reset")
            << Faults{u"T005=reset"_qs} << Key << -1 << 50 << u"Connection closed"_qs << 100 << 0;
        QTest::newRow("an answer of the header alone")
            << Faults{u"T005=empty"_qs} << Key << 2 << 50 << NotInAnswer << 100 << 0;
        QTest::newRow("per-minute limit, waited for")
            << Faults{u"T005=once:perminute"_qs} << Key << 3 << 150 << QString() << 0 << 0;
    }

    // A request that fails costs each of its codes what it costs one code asked alone: a passing
    // failure is asked again, a per-minute limit waited for, and a limit or refused key stops the
    // source, the codes after it "not asked".
    void failedRequest()
    {
        QFETCH(Faults, faults);
        QFETCH(QString, key);
        QFETCH(int, requests);
        QFETCH(int, written);
        QFETCH(QString, reason);
        QFETCH(int, failed);
        QFETCH(int, notAsked);
        const LatestRunResult run = Run(Asking::ManyCodes, 150, faults, key);
        if (requests >= 0)
            QCOMPARE(run.requests, requests);
        QCOMPARE(run.codes, 150);
        QCOMPARE(run.file.count("ticker,"), written);
        QCOMPARE(run.missing.size(), failed + notAsked);
        QCOMPARE(run.missingWith(QStringLiteral("not asked: ")), notAsked);
        if (failed > 0)
            QCOMPARE(run.missingWith(reason), failed + notAsked);
        QVERIFY(!run.missingQuotes.contains(Key) && !run.missingQuotes.contains(key));
    }

    // Stop abandons the request under way within a second; every code is recorded.
    void stopDuringRequest()
    {
        m_dialogs->answers.enqueue({1, false});
        const LatestRunResult run = Run(Asking::ManyCodes, 150, {u"T000=slow:5000"_qs}, Key, 300);
        QVERIFY2(run.elapsedMs < 1300, qPrintable(QString::number(run.elapsedMs)));
        QVERIFY(run.stopped);
        QCOMPARE(run.missingWith(QStringLiteral("not asked: stopped by the user")), 150);
        QCOMPARE(run.tempFiles, QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_ManyCodes)
#include "tst_manycodes.moc"
