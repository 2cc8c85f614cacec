// The standalone fake provider as the end-to-end tests use it: started as a program, port on
// standard output, faults from the command line.
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTest>

namespace {
struct Got {
    int status = 0;
    QByteArray body;
    QByteArray quota;
};
}  // namespace

class TestFakeProvider : public QObject {
    Q_OBJECT

    QProcess m_server;
    QString m_base;
    QNetworkAccessManager m_net;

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

    static QByteArray sample(const char* name)
    {
        QFile file(QStringLiteral(PG_SHARED_SAMPLES "/") + QString::fromLatin1(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        m_server.start(QStringLiteral(FAKEPROVIDER_BINARY),
                       {QStringLiteral("--key"), QStringLiteral("k1"), QStringLiteral("--quota"), QStringLiteral("10"),
                        QStringLiteral("--fault"), QStringLiteral("MSFT=http500")});
        QVERIFY(m_server.waitForStarted());
        QVERIFY(m_server.waitForReadyRead(5000));
        const int port = m_server.readLine().trimmed().toInt();
        QVERIFY(port > 0);
        m_base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    void cleanupTestCase()
    {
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

        const Got first = get(QStringLiteral("/v1/stocks/candles/D/AAPL/?format=csv&token=k1"));
        const Got second = get(QStringLiteral("/v1/stocks/candles/D/IBM/?format=csv&token=k1"));
        QCOMPARE(first.quota, QByteArray("9"));
        QCOMPARE(second.quota, QByteArray("8"));
        QVERIFY(second.body.startsWith("Date,Open,High,Low,Close,Volume\n"));
        QVERIFY(!second.body.contains("AAPL"));

        QVERIFY(get(QStringLiteral("/_fake/stats")).body.contains("\"requests\":5"));
    }
};

QTEST_GUILESS_MAIN(TestFakeProvider)
#include "tst_fakeprovider.moc"
