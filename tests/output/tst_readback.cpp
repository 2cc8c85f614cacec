#include "OutputFixture.h"

#include "output/MarkedDays.h"
#include "output/QuotesReadBack.h"

#include <QDate>
#include <QTest>

namespace {
using Closes = QList<std::pair<QDate, double>>;

Closes ClosesOf(const QList<DayQuote>& days)
{
    Closes closes;
    for (const DayQuote& day : days)
        closes.append({day.date, day.close.value_or(-1)});
    return closes;
}

DayQuote Day(int day, std::optional<double> close)
{
    return {QDate(2024, 1, day), {}, {}, {}, close, {}};
}
}  // namespace

// A written file read back in the run's layout, as the report's chart draws it, and the days it marks.
class tst_ReadBack : public OutputFixture {
    Q_OBJECT
private Q_SLOTS:
    void readsBackWhatWasWritten_data();
    void readsBackWhatWasWritten();
    void layoutsThatCannotBeReadOrAreShifted();
    void marksLargeMoves_data();
    void marksLargeMoves();
};

void tst_ReadBack::readsBackWhatWasWritten_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<Closes>("asml");
    QTest::addColumn<Closes>("philips");
    const Closes asml{{QDate(2024, 1, 3), 650.5}, {QDate(2024, 1, 4), 652.1}};
    const Closes philips{{QDate(2024, 1, 3), 18.8}, {QDate(2024, 1, 4), 19.05}};
    const Closes asmlNewestFirst{asml[1], asml[0]};
    const Closes philipsNewestFirst{philips[1], philips[0]};

    QTest::newRow("MetaStock ASCII") << "format=Code,0,Date,1,Open,2,High,3,Low,4,Close,5,Volume,6,|datefmt=YYYYMMDD"
                                     << asml << philips;
    QTest::newRow("semicolon, decimal comma, DD-MM-YYYY") << "delim=;|dot=0|datefmt=DD-MM-YYYY" << asml << philips;
    QTest::newRow("newest first with a header")
        << "asc=0|header=Code,Text,Date,Open,High,Low,Close,Volume" << asmlNewestFirst << philipsNewestFirst;
    // Every stock in one file: each code's own lines, in the order of the download.
    QTest::newRow("all in one, names and codes")
        << "arrangement=all|dllist|format=Name,0,Code,1,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7," << asmlNewestFirst
        << philips;
}

void tst_ReadBack::readsBackWhatWasWritten()
{
    QFETCH(QString, settings);
    QFETCH(Closes, asml);
    QFETCH(Closes, philips);
    Apply(m_state, settings);
    QVERIFY(run(kTwoStocks).success);

    const QList<WrittenCode>& written = m_state.outcome.writtenCodes;
    QCOMPARE(written.size(), 2);
    for (const WrittenCode& code : written) {
        QCOMPARE(code.lines, 2);
        QCOMPARE(code.first, QDate(2024, 1, 3));
        QCOMPARE(code.last, QDate(2024, 1, 4));
        const QuotesReadBack back = ReadBackQuotes(code.file, m_state, code.code, code.name);
        QCOMPARE(back.status, QuotesReadBack::Status::Read);
        QCOMPARE(ClosesOf(back.days), code.code == u"ASML.AS" ? asml : philips);
        // Volumes come back too, as written.
        QVERIFY(back.days.first().volume.value_or(0) > 300000);
    }
}

void tst_ReadBack::layoutsThatCannotBeReadOrAreShifted()
{
    for (const char* format : {"Code,0,Open,1,Close,2,", "Code,0,Date,1,Open,2,"}) {
        Apply(m_state, QStringLiteral("format=") + QLatin1String(format));
        const QuotesReadBack back =
            ReadBackQuoteText(QStringLiteral("X,1,2\r\n"), m_state, QStringLiteral("X"), QStringLiteral("X"));
        QCOMPARE(back.status, QuotesReadBack::Status::NoLayout);
    }
    // No column 0: each line begins with the second column.
    Apply(m_state, QStringLiteral("format=Date,1,Close,2,Volume,3,|datefmt=YYYYMMDD"));
    const QuotesReadBack shifted =
        ReadBackQuoteText(QStringLiteral("20240102,10.5,100\r\n"), m_state, QStringLiteral("X"), QStringLiteral("X"));
    QCOMPARE(ClosesOf(shifted.days), (Closes{{QDate(2024, 1, 2), 10.5}}));
    QCOMPARE(shifted.days.first().volume, std::optional<double>(100));

    const QuotesReadBack missing =
        ReadBackQuotes(outPath(QStringLiteral("none.csv")), m_state, QStringLiteral("X"), QStringLiteral("X"));
    QCOMPARE(missing.status, QuotesReadBack::Status::Unreadable);
    QVERIFY(!missing.failure.isEmpty());
}

void tst_ReadBack::marksLargeMoves_data()
{
    QTest::addColumn<QList<DayQuote>>("days");
    QTest::addColumn<QList<qsizetype>>("marked");
    QTest::newRow("quiet") << QList<DayQuote>{Day(2, 10), Day(3, 12), Day(4, 9)} << QList<qsizetype>{};
    QTest::newRow("off by a factor of 100, then back")
        << QList<DayQuote>{Day(2, 10), Day(3, 0.1), Day(4, 10.2)} << QList<qsizetype>{1, 2};
    QTest::newRow("exactly half is not more than half")
        << QList<DayQuote>{Day(2, 10), Day(3, 5), Day(4, 5)} << QList<qsizetype>{};
    QTest::newRow("a rise of 51%") << QList<DayQuote>{Day(2, 100), Day(3, 151)} << QList<qsizetype>{1};
    // Newest first: the day that moved is the later one, which comes first.
    QTest::newRow("newest first") << QList<DayQuote>{Day(4, 10), Day(3, 30), Day(2, 31)} << QList<qsizetype>{0};
    QTest::newRow("days beside one without close are not compared")
        << QList<DayQuote>{Day(2, 10), Day(3, std::nullopt), Day(4, 30)} << QList<qsizetype>{};
    // The quote checks' failures are marked too, though the close hardly moved.
    DayQuote lowAboveHigh = Day(3, 10.1);
    lowAboveHigh.high = 10.2;
    lowAboveHigh.low = 10.4;
    DayQuote negativeVolume = Day(4, 10.2);
    negativeVolume.volume = -5;
    QTest::newRow("failing the quote checks")
        << QList<DayQuote>{Day(2, 10), lowAboveHigh, negativeVolume, Day(5, 10.3)} << QList<qsizetype>{1, 2};
}

void tst_ReadBack::marksLargeMoves()
{
    QFETCH(QList<DayQuote>, days);
    QFETCH(QList<qsizetype>, marked);
    QCOMPARE(MarkedDays(days), marked);
}

QTEST_GUILESS_MAIN(tst_ReadBack)
#include "tst_readback.moc"
