// The standalone fake provider as the end-to-end tests use it: started as a program, port on
// standard output, faults from the command line.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTest>

namespace {
// quota holds X-Api-Ratelimit-Remaining, which is empty when the answer lacks that header.
struct Got {
    int status = 0;
    QByteArray body;
    QByteArray quota;
};
}  // namespace

class tst_FakeProvider : public QObject {
    Q_OBJECT

    QProcess m_server;
    QString m_base;
    QNetworkAccessManager m_net;

    // Blocks in a local event loop until the reply finishes; the status is 0 when no HTTP answer
    // arrived. m_base must be set first (initTestCase does this).
    Got get(const QString& pathAndQuery)
    {
        QNetworkReply* reply = m_net.get(QNetworkRequest(QUrl(m_base + pathAndQuery)));
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Got got{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                reply->rawHeader("X-Api-Ratelimit-Remaining")};
        reply->deleteLater();
        return got;
    }

    // Starts the fake provider with `arguments`; the port it listens on, 0 when it did not start.
    static int StartProvider(QProcess& server, const QStringList& arguments)
    {
        server.start(QStringLiteral(FAKEPROVIDER_BINARY), arguments);
        // Waits up to five seconds for the first output; if the program did not start or printed
        // nothing in that time, or printed something that is not a number, the result is 0.
        if (!server.waitForStarted() || !server.waitForReadyRead(5000))
            return 0;
        return server.readLine().trimmed().toInt();
    }

    static QByteArray sample(const char* name)
    {
        // A missing sample reads as an empty array, so the comparison fails instead of the test
        // aborting.
        QFile file(QStringLiteral(PG_SHARED_SAMPLES "/") + QString::fromLatin1(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        // Key k1 and a quota of 10; MSFT always fails with 500, and NOPE counts as unknown to
        // every source.
        const int port =
            StartProvider(m_server, {QStringLiteral("--key"), QStringLiteral("k1"), QStringLiteral("--quota"),
                                     QStringLiteral("10"), QStringLiteral("--fault"), QStringLiteral("MSFT=http500"),
                                     QStringLiteral("--fault"), QStringLiteral("NOPE=unknown")});
        QVERIFY(port > 0);
        m_base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    void cleanupTestCase()
    {
        // The provider serves until it is killed, so it has to be stopped here.
        m_server.kill();
        m_server.waitForFinished();
    }

    void servesSamplesChecksKeyAndFails()
    {
        const Got aapl = get(
            QStringLiteral("/tiingo/daily/AAPL/prices?startDate=2024-01-01&endDate=2024-01-31&format=csv&token=k1"));
        QCOMPARE(aapl.status, 200);
        QCOMPARE(aapl.body, sample("tiingo-daily-AAPL.csv"));

        const Got wrongKey = get(QStringLiteral("/tiingo/daily/AAPL/prices?format=csv&token=nope"));
        QCOMPARE(wrongKey.status, 401);

        const Got failing = get(QStringLiteral("/api/eod/MSFT?api_token=k1&fmt=csv"));
        QCOMPARE(failing.status, 500);

        // These are the first two Market Data requests; remaining counts of 9 and then 8 show that
        // the earlier Tiingo and EODHD requests did not use up this source's quota.
        const Got first = get(QStringLiteral("/v1/stocks/candles/D/AAPL/?format=csv&token=k1"));
        const Got second = get(QStringLiteral("/v1/stocks/candles/D/IBM/?format=csv&token=k1"));
        QCOMPARE(first.quota, QByteArray("9"));
        QCOMPARE(second.quota, QByteArray("8"));
        QVERIFY(second.body.startsWith("Date,Open,High,Low,Close,Volume\n"));
        QVERIFY(!second.body.contains("AAPL"));

        // Five data requests came before this one: AAPL, the wrong key, MSFT and the two candles.
        // The stats request itself is not included in the count.
        QVERIFY(get(QStringLiteral("/_fake/stats")).body.contains("\"requests\":5"));
    }

    // Searches answer the matching part of each source's sample, in its own format; none matching,
    // the source's empty answer; the request's target as it arrived.
    void searchesAnswerInTheProvidersFormats()
    {
        const Got tiingo = get(QStringLiteral("/tiingo/utilities/search?query=aapl&format=csv&token=k1"));
        QCOMPARE(tiingo.body, QByteArray("name,ticker,permaTicker,openFIGIComposite,assetType,isActive,countryCode\n"
                                         "Apple Inc,AAPL,US000000000038,BBG000B9XRY4,Stock,True,US\n"
                                         "Apple Inc,AAPL,CA000000137372,,Stock,True,CA\n"));
        // With no match Tiingo answers "[]", not a CSV header.
        QCOMPARE(get(QStringLiteral("/tiingo/utilities/search?query=zzz&format=csv&token=k1")).body, QByteArray("[]"));

        QCOMPARE(get(QStringLiteral("/query?function=SYMBOL_SEARCH&keywords=Apple&apikey=k1&datatype=csv")).body,
                 sample("av-search-apple.csv"));
        // Alpha Vantage's empty search is its header line alone, ending in CRLF.
        QCOMPARE(get(QStringLiteral("/query?function=SYMBOL_SEARCH&keywords=zzz&apikey=k1&datatype=csv")).body,
                 QByteArray("symbol,name,type,region,marketOpen,marketClose,timezone,currency,matchScore\r\n"));

        const QByteArray eodhd =
            get(QStringLiteral("/api/search/PNPL?api_token=k1&limit=100&bonds_only=0&fmt=json")).body;
        QCOMPARE(
            eodhd,
            QByteArray("[{\"Code\":\"PNPL\",\"Exchange\":\"US\",\"Name\":\"Pineapple Inc\",\"Type\":\"Common Stock\","
                       "\"Country\":\"USA\",\"Currency\":\"USD\",\"ISIN\":null,\"previousClose\":0.0411,"
                       "\"previousCloseDate\":\"2024-01-30\",\"isPrimary\":true}]"));
        // %26 is an encoded '&'; the target check that follows shows it stays encoded as it
        // arrived.
        QCOMPARE(get(QStringLiteral("/api/search/AT%26T?api_token=k1&limit=100&bonds_only=0&fmt=json")).body,
                 QByteArray("[]"));
        QCOMPARE(get(QStringLiteral("/_fake/target")).body,
                 QByteArray("/api/search/AT%26T?api_token=k1&limit=100&bonds_only=0&fmt=json"));
    }

    // Tiingo's latest quotes for many tickers: a row of each ticker it knows, upper case, not in the
    // order asked; "[]" when it knows none.
    void latestQuotesOfManyTickers()
    {
        const QList<QByteArray> aapl = sample("tiingo-iex-AAPL.csv").split('\n');
        const QByteArray ibmRow = QByteArray(aapl[1]).replace("AAPL", "IBM");
        // The expected rows are the header, then IBM, then AAPL: the last ticker asked comes
        // first, lower case "aapl" becomes upper case, and NOPE is left out because of its
        // "unknown" fault.
        QCOMPARE(get(QStringLiteral("/iex/?tickers=aapl,NOPE,IBM&format=csv&token=k1")).body,
                 aapl[0] + '\n' + ibmRow + '\n' + aapl[1] + '\n');
        QCOMPARE(get(QStringLiteral("/iex/?tickers=NOPE&format=csv&token=k1")).body, QByteArray("[]"));
    }

    // With --delay every answer comes that long after its request, and requests on several
    // connections are answered side by side.
    void delayedAnswersComeSideBySide()
    {
        // Runs a separate server, so its delay does not slow the shared one.
        QProcess server;
        const int port = StartProvider(server, {QStringLiteral("--delay"), QStringLiteral("0.4")});
        QVERIFY(port > 0);
        QElapsedTimer clock;
        clock.start();
        QList<QNetworkReply*> replies;
        // All four requests are sent before any wait, so QNetworkAccessManager can carry them on
        // parallel connections to the same host.
        for (const char* code : {"AAPL", "IBM", "MSFT", "NVDA"})
            replies << m_net.get(
                QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/api/eod/%2?api_token=fake-key&fmt=csv")
                                         .arg(port)
                                         .arg(QString::fromLatin1(code)))));
        for (QNetworkReply* reply : std::as_const(replies)) {
            // A reply can already be finished while an earlier one was being waited for; starting
            // a loop for it would never end.
            if (!reply->isFinished()) {
                QEventLoop loop;
                connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
                loop.exec();
            }
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            reply->deleteLater();
        }
        const qint64 elapsed = clock.elapsed();
        server.kill();
        server.waitForFinished();
        // Answered one after another, four 400 ms delays would take at least 1600 ms; side by side
        // they take about 400, well under the 1200 limit.
        QVERIFY2(elapsed >= 400 && elapsed < 1200, qPrintable(QString::number(elapsed)));
    }
};

// Runs with a QCoreApplication, since the test needs networking but no GUI.
QTEST_GUILESS_MAIN(tst_FakeProvider)
#include "tst_fakeprovider.moc"
