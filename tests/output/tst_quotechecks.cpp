// The checks every quote passes before it is written: each rule with a quote that passes and one
// that fails, the comparison with the day before in either date order, and the output stage
// running them: the recorded answers of the five sources raise no alarm, a doctored one does, and
// the lines that fail are written unless the user asks to leave them out.
#include "OutputFixture.h"

#include "convert/Dates.h"
#include "output/QuoteChecks.h"
#include "state/RunOutcome.h"

#include <QFile>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
const QDate Jan(int day)
{
    return QDate(2024, 1, day);
}

std::optional<double> Given(double value)
{
    return std::isnan(value) ? std::nullopt : std::optional(value);
}

QString Sample(const QString& name)
{
    QFile file(QStringLiteral(PG_SHARED_SAMPLES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing sample %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// One download record as the download loop writes it: tag, comma, answer, CR LF unless present.
QByteArray Record(const QString& tag, const QString& answer)
{
    return (tag + u',' + answer + (answer.endsWith(QStringLiteral("\r\n")) ? QString() : QStringLiteral("\r\n")))
        .toUtf8();
}

// The quote lines of the files a run wrote (without a header).
int QuoteLines(const FileMap& files)
{
    int lines = 0;
    for (const QByteArray& file : files)
        for (const QByteArray& line : file.split('\n'))
            lines += line.trimmed().isEmpty() ? 0 : 1;
    return lines;
}

constexpr double None = std::numeric_limits<double>::quiet_NaN();
constexpr int Passes = -1;
}  // namespace

class tst_QuoteChecks : public OutputFixture {
    Q_OBJECT
private Q_SLOTS:
    void eachRule_data();
    void eachRule();
    void comparedWithTheLastQuoteThatPassed();
    void recordedAnswersRaiseNoAlarm_data();
    void recordedAnswersRaiseNoAlarm();
    void failingLinesAreLoggedAndWrittenUnlessLeftOut_data();
    void failingLinesAreLoggedAndWrittenUnlessLeftOut();
    void aStockOfNonsenseIsCountedNotListed();
};

void tst_QuoteChecks::eachRule_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("open");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("close");
    QTest::addColumn<double>("volume");
    QTest::addColumn<QDate>("beforeDate");  // invalid: no quote before
    QTest::addColumn<double>("beforeClose");
    QTest::addColumn<bool>("ranged");  // the range 2 to 31 January (else latest quotes: none)
    QTest::addColumn<QDate>("split");
    QTest::addColumn<int>("rule");

    const QDate none;
    const auto row = [&](const char* name, QDate date, double o, double h, double l, double c, double v) -> auto&
    {
        return QTest::newRow(name) << date << o << h << l << c << v;
    };
    row("a plain day", Jan(5), 10, 11, 9, 10.5, 1000) << none << None << true << none << Passes;
    row("high, low, open and close all the same", Jan(5), 10, 10, 10, 10, 0) << none << None << true << none << Passes;
    row("a zero close", Jan(5), 10, 11, 9, 0, 1000) << none << None << true << none << int(QuoteRule::PriceNotPositive);
    row("a negative open", Jan(5), -1, 11, 9, 10, 1000)
        << none << None << true << none << int(QuoteRule::PriceNotPositive);
    row("the high below the close", Jan(5), 10, 10.4, 9, 10.5, 1000)
        << none << None << true << none << int(QuoteRule::HighBelowOthers);
    row("the high below the open", Jan(5), 11, 10.5, 9, 10, 1000)
        << none << None << true << none << int(QuoteRule::HighBelowOthers);
    row("the low above the high", Jan(5), 10, 10, 12, 10, 1000)
        << none << None << true << none << int(QuoteRule::HighBelowOthers);
    row("the low above the open", Jan(5), 9, 11, 9.5, 10, 1000)
        << none << None << true << none << int(QuoteRule::LowAboveOthers);
    row("the low above the close", Jan(5), 10, 11, 9.6, 9.5, 1000)
        << none << None << true << none << int(QuoteRule::LowAboveOthers);
    row("a negative volume", Jan(5), 10, 11, 9, 10.5, -1)
        << none << None << true << none << int(QuoteRule::NegativeVolume);
    row("no volume column", Jan(5), 10, 11, 9, 10.5, None) << none << None << true << none << Passes;
    row("no open column", Jan(5), None, 11, 9, 10.5, 5) << none << None << true << none << Passes;
    row("the first day of the range", Jan(2), 10, 11, 9, 10.5, 5) << none << None << true << none << Passes;
    row("the day before the range", Jan(1), 10, 11, 9, 10.5, 5)
        << none << None << true << none << int(QuoteRule::OutsideRange);
    row("the day after the range", QDate(2024, 2, 1), 10, 11, 9, 10.5, 5)
        << none << None << true << none << int(QuoteRule::OutsideRange);
    row("latest quotes have no range", Jan(1), 10, 11, 9, 10.5, 5) << none << None << false << none << Passes;
    row("the close 40% up", Jan(5), 14, 14, 14, 14, 5) << Jan(4) << 10.0 << true << none << Passes;
    row("the close 60% up", Jan(5), 16, 16, 16, 16, 5) << Jan(4) << 10.0 << true << none << int(QuoteRule::CloseJump);
    row("a 4-for-1 split nobody mentions", Jan(5), 10, 10, 10, 10, 5)
        << Jan(4) << 40.0 << true << none << int(QuoteRule::CloseJump);
    row("a split on the day", Jan(5), 10, 10, 10, 10, 5) << Jan(4) << 40.0 << true << Jan(5) << Passes;
    row("a split on another day", Jan(5), 10, 10, 10, 10, 5)
        << Jan(4) << 40.0 << true << Jan(3) << int(QuoteRule::CloseJump);
    // Newest first: 10 on the 4th and then 16 on the 5th is 60% up, though 16 to 10 is 37.5% down.
    row("newest first, judged from the older day", Jan(4), 10, 10, 10, 10, 5)
        << Jan(5) << 16.0 << true << none << int(QuoteRule::CloseJump);
}

void tst_QuoteChecks::eachRule()
{
    QFETCH(QDate, date);
    QFETCH(double, open);
    QFETCH(double, high);
    QFETCH(double, low);
    QFETCH(double, close);
    QFETCH(double, volume);
    QFETCH(QDate, beforeDate);
    QFETCH(double, beforeClose);
    QFETCH(bool, ranged);
    QFETCH(QDate, split);
    QFETCH(int, rule);
    QuoteCheckRules rules;
    if (ranged) {
        rules.first = Jan(2);
        rules.last = Jan(31);
    }
    if (split.isValid())
        rules.splitDays.insert(split);
    const DayQuote day{date, Given(open), Given(high), Given(low), Given(close), Given(volume)};
    const DayQuote before{beforeDate,         Given(beforeClose), Given(beforeClose),
                          Given(beforeClose), Given(beforeClose), {}};
    const std::optional<QuoteRule> found = CheckQuote(day, beforeDate.isValid() ? &before : nullptr, rules);
    QCOMPARE(found ? int(*found) : Passes, rule);
}

// A price off by a factor of 100 fails once: the day after it is compared with the day before it.
void tst_QuoteChecks::comparedWithTheLastQuoteThatPassed()
{
    const auto quote = [](int day, double close) { return DayQuote{Jan(day), close, close, close, close, 100.0}; };
    const std::vector<DayQuote> ascending{quote(2, 10), quote(3, 1000), quote(4, 10.2), quote(5, 10.1)};
    const QList<FailedQuote> failed = CheckQuotes(ascending, {});
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed[0].quote.date, Jan(3));
    QCOMPARE(failed[0].rule, QuoteRule::CloseJump);
    const std::vector<DayQuote> descending(ascending.rbegin(), ascending.rend());
    const QList<FailedQuote> backwards = CheckQuotes(descending, {});
    QCOMPARE(backwards.size(), 1);
    QCOMPARE(backwards[0].quote.date, Jan(3));
}

void tst_QuoteChecks::recordedAnswersRaiseNoAlarm_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<bool>("latest");
    QTest::addColumn<QStringList>("samples");  // tag, sample, tag, sample, ...
    QTest::newRow("tiingo") << Source::Tiingo << false
                            << QStringList{u"Apple Inc,AAPL"_s, u"tiingo-daily-AAPL.csv"_s, u"Microsoft,MSFT"_s,
                                           u"tiingo-daily-MSFT.csv"_s};
    QTest::newRow("alpha vantage") << Source::AlphaVantage << false
                                   << QStringList{u"Apple Inc,AAPL"_s, u"av-daily-adjusted-AAPL.csv"_s,
                                                  u"Microsoft,MSFT"_s, u"av-daily-MSFT.csv"_s};
    QTest::newRow("market data") << Source::MarketData << false
                                 << QStringList{u"Apple Inc,AAPL"_s, u"mktdata-candles-AAPL.csv"_s, u"Microsoft,MSFT"_s,
                                                u"mktdata-candles-MSFT.csv"_s};
    QTest::newRow("marketstack") << Source::MarketStack << false
                                 << QStringList{u"Apple Inc,AAPL"_s, u"mktstack-eod-AAPL.json"_s, u"Microsoft,MSFT"_s,
                                                u"mktstack-eod-MSFT.json"_s};
    QTest::newRow("eodhd") << Source::EodHd << false
                           << QStringList{u"Apple Inc,AAPL.US"_s, u"eodhd-eod-AAPL.US.csv"_s, u"Microsoft,MSFT.US"_s,
                                          u"eodhd-eod-MSFT.US.csv"_s};
    QTest::newRow("tiingo latest") << Source::Tiingo << true
                                   << QStringList{u"Apple Inc,AAPL"_s, u"tiingo-iex-AAPL.csv"_s};
    QTest::newRow("eodhd latest") << Source::EodHd << true
                                  << QStringList{u"Apple Inc,AAPL.US"_s, u"eodhd-realtime-AAPL.US.csv"_s};
    QTest::newRow("marketstack latest") << Source::MarketStack << true
                                        << QStringList{u"Apple Inc,AAPL"_s, u"mktstack-intraday-AAPL.json"_s};
}

void tst_QuoteChecks::recordedAnswersRaiseNoAlarm()
{
    QFETCH(Source, source);
    QFETCH(bool, latest);
    QFETCH(QStringList, samples);
    m_state.source = source;
    m_state.bHist = !latest;
    m_state.bVandaag = latest;
    m_state.strOutputFormat = QStringLiteral("Code,0,Date,1,Open,2,High,3,Low,4,Close,5,Volume,6,");
    Apply(m_state, QStringLiteral("datefmt=YYYY-MM-DD"));
    QByteArray download;
    for (qsizetype k = 0; k + 1 < samples.size(); k += 2) {
        download += Record(samples[k], Sample(samples[k + 1]));
        m_downloaded << samples[k];
    }
    QVERIFY(run(download).success);
    const int lines = QuoteLines(outputFiles());
    qInfo("%d quote lines checked", lines);
    QVERIFY(lines >= (latest ? 1 : 20 * int(samples.size() / 2)));
    QCOMPARE(m_state.outcome.failedChecks, QStringList());
    QCOMPARE(m_state.sFailedChecks, QString());
}

void tst_QuoteChecks::failingLinesAreLoggedAndWrittenUnlessLeftOut_data()
{
    QTest::addColumn<bool>("leaveOut");
    QTest::newRow("written as the source gave them") << false;
    QTest::newRow("left out") << true;
}

// An EODHD answer with a low above its high on the 3rd and a close in cents on the 4th.
void tst_QuoteChecks::failingLinesAreLoggedAndWrittenUnlessLeftOut()
{
    QFETCH(bool, leaveOut);
    m_state.bLeaveOutFailedQuotes = leaveOut;
    Apply(m_state, QStringLiteral("datefmt=YYYY-MM-DD"));
    m_downloaded << QStringLiteral("Asml Holding,ASML.AS") << QStringLiteral("Philips,PHIA.AS");
    QVERIFY(run("Asml Holding,ASML.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                "2024-01-02,640,651.5,639.8,650.5,650.5,380000\n"
                "2024-01-03,650.5,655,656,652.1,652.1,410000\n"
                "2024-01-04,65300,65500,64900,65410,65410,400000\n"
                "2024-01-05,651,656,648,654,654,390000\n"
                "Philips,PHIA.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                "2024-01-03,18.5,18.9,18.4,18.8,18.8,5100000\n")
                .success);
    QCOMPARE(m_state.outcome.failedChecks, QStringList{QStringLiteral("ASML.AS")});
    QCOMPARE(m_state.sFailedChecks,
             QStringLiteral("ASML.AS,Asml Holding 2024-01-03: the high below the open, close or low; 650.5 655 656 "
                            "652.1 410000\r\n"
                            "ASML.AS,Asml Holding 2024-01-04: the close more than 50% from the day before, no split "
                            "that day; 65300 65500 64900 65410 400000\r\n"));
    const QByteArray asml = outputFiles().value(QStringLiteral("ASML.AS.csv"));
    QCOMPARE(asml.contains("2024-01-03") || asml.contains("01/03/24"), !leaveOut);
    QCOMPARE(asml.count('\n'), leaveOut ? 2 : 4);
}

// A source that sends a low above the high on every day: the check log lists the first 20 lines of
// the stock and counts the rest, and the next stock's lines are listed again.
void tst_QuoteChecks::aStockOfNonsenseIsCountedNotListed()
{
    Apply(m_state, QStringLiteral("datefmt=YYYY-MM-DD"));
    m_state.lStartDate = DayNumber(QDate(2023, 1, 1));
    m_state.lEndDate = DayNumber(QDate(2024, 12, 31));
    QByteArray download;
    for (const char* code : {"AAA", "BBB"}) {
        m_downloaded << QStringLiteral("Stock %1,%1").arg(QLatin1String(code));
        download += QByteArray("Stock ") + code + ',' + code + ",Date,Open,High,Low,Close,Adjusted_close,Volume\n";
        for (QDate day(2024, 1, 1); day.month() == 1 || day.month() == 2; day = day.addDays(1))
            download += day.toString(Qt::ISODate).toLatin1() + ",10,10.5,11,10.2,10.2,1000\n";
    }
    QVERIFY(run(download).success);
    QCOMPARE(m_state.outcome.failedChecks, (QStringList{QStringLiteral("AAA"), QStringLiteral("BBB")}));
    const QStringList lines = m_state.sFailedChecks.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2 * 21);
    QCOMPARE(lines[20], QStringLiteral("AAA,Stock AAA: 40 more lines failed the checks"));
    QVERIFY(lines[21].startsWith(QStringLiteral("BBB,Stock BBB 2024-01-01: the high below")));
    QCOMPARE(lines[41], QStringLiteral("BBB,Stock BBB: 40 more lines failed the checks"));
}

QTEST_GUILESS_MAIN(tst_QuoteChecks)
#include "tst_quotechecks.moc"
