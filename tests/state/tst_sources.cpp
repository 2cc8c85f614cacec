#include "state/AppState.h"
#include "state/Sources.h"

#include <QTest>

#include <optional>

class tst_Sources : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requestsAtOnceOfRun_data();
    void requestsAtOnceOfRun();
    void requestsPerMinuteOfRun_data();
    void requestsPerMinuteOfRun();
};

void tst_Sources::requestsAtOnceOfRun_data()
{
    QTest::addColumn<std::optional<Source>>("source");
    QTest::addColumn<bool>("alphaVantagePaid");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("inFlight");
    const std::optional<Source> none;
    QTest::newRow("Tiingo as asked") << std::optional(Source::Tiingo) << false << 4 << 4;
    QTest::newRow("Tiingo 8") << std::optional(Source::Tiingo) << false << 8 << 8;
    QTest::newRow("Tiingo 1") << std::optional(Source::Tiingo) << false << 1 << 1;
    QTest::newRow("Alpha Vantage free: one") << std::optional(Source::AlphaVantage) << false << 8 << 1;
    QTest::newRow("Alpha Vantage premium") << std::optional(Source::AlphaVantage) << true << 8 << 8;
    QTest::newRow("Alpha Vantage premium, fewer asked") << std::optional(Source::AlphaVantage) << true << 3 << 3;
    // The Alpha Vantage plan is Alpha Vantage's alone.
    QTest::newRow("Market Data") << std::optional(Source::MarketData) << true << 6 << 6;
    QTest::newRow("Marketstack") << std::optional(Source::MarketStack) << false << 5 << 5;
    QTest::newRow("EODHD") << std::optional(Source::EodHd) << false << 8 << 8;
    QTest::newRow("MarketWatch asks nothing") << std::optional(Source::MarketWatch) << false << 4 << 1;
    QTest::newRow("no source") << none << false << 4 << 1;
    QTest::newRow("never fewer than one") << std::optional(Source::Tiingo) << false << 0 << 1;
    QTest::newRow("never more than eight") << std::optional(Source::Tiingo) << false << 12 << 8;
}

void tst_Sources::requestsAtOnceOfRun()
{
    AppState state;
    QFETCH(std::optional<Source>, source);
    state.source = source;
    QFETCH(bool, alphaVantagePaid);
    state.bAlphaVpaid = alphaVantagePaid;
    QFETCH(int, asked);
    state.iRequestsAtOnceSetting = asked;
    QTEST(RequestsAtOnceOfRun(state), "inFlight");
}

void tst_Sources::requestsPerMinuteOfRun_data()
{
    QTest::addColumn<std::optional<Source>>("source");
    QTest::addColumn<bool>("alphaVantagePaid");
    QTest::addColumn<int>("rateLimit");  // "Alpha Vantage Rate Limit"
    QTest::addColumn<int>("perMinute");
    // The paid plan's limit is a number a minute; the free plan's is a number a day.
    QTest::newRow("Alpha Vantage premium: the user's limit")
        << std::optional(Source::AlphaVantage) << true << 150 << 150;
    QTest::newRow("Alpha Vantage free: a day's number is no minute's")
        << std::optional(Source::AlphaVantage) << false << 25 << 0;
    QTest::newRow("Alpha Vantage premium without a limit") << std::optional(Source::AlphaVantage) << true << 0 << 0;
    QTest::newRow("EODHD: the plan's own number") << std::optional(Source::EodHd) << false << 150 << 1000;
    QTest::newRow("Tiingo: none known") << std::optional(Source::Tiingo) << false << 150 << 0;
    QTest::newRow("no source") << std::optional<Source>() << true << 150 << 0;
}

void tst_Sources::requestsPerMinuteOfRun()
{
    AppState state;
    QFETCH(std::optional<Source>, source);
    state.source = source;
    QFETCH(bool, alphaVantagePaid);
    state.bAlphaVpaid = alphaVantagePaid;
    QFETCH(int, rateLimit);
    state.iAlphaVantageRateLimit = rateLimit;
    QTEST(RequestsPerMinuteOfRun(state), "perMinute");
}

QTEST_GUILESS_MAIN(tst_Sources)
#include "tst_sources.moc"
