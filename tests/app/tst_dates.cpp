/*
 * Tests the trading-day reckoning and the six date selectors of the main window. The clock is
 * fixed through PRICEGLEANER_NOW and Clock::reset. Dates builds a state and its selectors as they
 * are after start-up on that day: the years are set to the last one offered, month and day to the
 * reference date, and start and end are reported as ISO dates. Choose on one selector then
 * re-checks the others, as the tests show for month lengths, a start after the end, future dates
 * and weekday tool tips.
 */
#include "app/DateSelectors.h"
#include "app/TradingDays.h"
#include "convert/Dates.h"
#include "errorlog/ErrorHandler.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHome.h"
#include "texts/Texts.h"

#include <QTest>

namespace {
using W = DateSelectors::Which;

// Fixes the time the clock reports and makes the clock read it again.
void SetNow(const char* when)
{
    qputenv("PRICEGLEANER_NOW", when);
    Clock::reset();
}

// Selectors as the main window has them after start-up on a given day.
struct Dates {
    AppState state;
    DateSelectors selectors{state};

    // The order matters: BepaalLaatsteHandelsDag must set the reference date before the selectors
    // are filled and set from it.
    explicit Dates(const char* now, bool latest = false)
    {
        SetNow(now);
        state.bVandaag = latest;
        state.strTaal = QStringLiteral("English");
        BepaalLaatsteHandelsDag(state);
        selectors.FillHistoCboBox();
        for (W year : {W::YearStart, W::YearEnd})
            selectors[year].index = selectors[year].last();
        for (W month : {W::MonthStart, W::MonthEnd})
            selectors[month].index = state.sRefMonth.toInt() - 1;
        for (W day : {W::DayStart, W::DayEnd})
            selectors[day].index = state.sRefDay.toInt() - 1;
    }
    // StartDate gives a QDate, which is shown in ISO form.
    QString start() const { return selectors.StartDate().toString(Qt::ISODate); }
    QString end() const { return selectors.EndDate().toString(Qt::ISODate); }
};
}  // namespace

class tst_Dates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once after all tests, so the fixed time does not outlive this test object.
    void cleanupTestCase()
    {
        qunsetenv("PRICEGLEANER_NOW");
        Clock::reset();
    }
    void tradingDays_data();
    void tradingDays();
    void dayNumbers();
    void filling();
    void daysFollowTheMonth();
    void startAfterEndBecomesOneDate();
    void futureDateIsReset();
    void weekdayToolTips();
    void emptySelectorStopsTheRun();
};

void tst_Dates::tradingDays_data()
{
    QTest::addColumn<QByteArray>("now");
    QTest::addColumn<bool>("latest");
    QTest::addColumn<QDate>("tradingDay");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("lastBefore");
    // 2024-01-06 is a Saturday.
    QTest::newRow("Saturday") << QByteArray("2024-01-06T12:00:00") << false << QDate(2024, 1, 5)
                              << QStringLiteral("2024-1-5") << QStringLiteral("2024-01-05");
    QTest::newRow("Sunday") << QByteArray("2024-01-07T12:00:00") << false << QDate(2024, 1, 5)
                            << QStringLiteral("2024-1-5") << QStringLiteral("2024-01-05");
    // With latest quotes on a Monday, the trading day is that Monday but the reference is the day
    // before it; the last trading day before today is still the Friday.
    QTest::newRow("Monday, latest") << QByteArray("2024-01-08T12:00:00") << true << QDate(2024, 1, 8)
                                    << QStringLiteral("2024-1-7") << QStringLiteral("2024-01-05");
    // On a weekday without latest quotes, the day itself is the reference.
    QTest::newRow("Tuesday") << QByteArray("2024-01-09T12:00:00") << false << QDate(2024, 1, 9)
                             << QStringLiteral("2024-1-9") << QStringLiteral("2024-01-08");
}

void tst_Dates::tradingDays()
{
    QFETCH(QByteArray, now);
    QFETCH(bool, latest);
    SetNow(now.constData());
    AppState state;
    state.bVandaag = latest;
    BepaalLaatsteHandelsDag(state);
    QTEST(state.dCurrentTradingDay, "tradingDay");
    // The reference parts are not padded with zeros.
    QTEST(state.sRefYear + u'-' + state.sRefMonth + u'-' + state.sRefDay, "reference");
    QTEST(LastTradingDayBeforeToday(state), "lastBefore");
    // A fresh reckoning puts start and end on the same day.
    QCOMPARE(state.lStartDate, state.lEndDate);
}

void tst_Dates::dayNumbers()
{
    // DayNumber counts days from the date this row fixes as day 0.
    QCOMPARE(DayNumber(QDate(1899, 12, 30)), 0);
    QCOMPARE(DayNumber(QDate(2024, 1, 31)), 45322);
    // DateSerial rolls a month or day past its range over into the next year or month.
    QCOMPARE(DateSerial(2024, 13, 1), QDate(2025, 1, 1));
    QCOMPARE(DateSerial(2024, 2, 30), QDate(2024, 3, 1));
    QCOMPARE(DaysInMonth(2, 2024), 29);
    QCOMPARE(DaysInMonth(2, 2023), 28);
    // Century years follow the Gregorian rule, so February of 1900 has 28 days.
    QCOMPARE(DaysInMonth(2, 1900), 28);
    QCOMPARE(DaysInMonth(4, 2023), 30);
}

void tst_Dates::filling()
{
    Dates d("2024-03-14T10:00:00");
    // Years run from the first year offered through the current one, 19 entries here.
    QCOMPARE(d.selectors[W::YearStart].items.size(), 19);
    QCOMPARE(d.selectors[W::YearStart].items.first(), QStringLiteral("2006"));
    QCOMPARE(d.selectors[W::YearEnd].items.last(), QStringLiteral("2024"));
    QCOMPARE(d.selectors[W::MonthStart].items.first(), QStringLiteral("01"));
    QCOMPARE(d.selectors[W::DayStart].items.size(), 31);
    QCOMPARE(d.selectors[W::DayStart].items.first(), QStringLiteral("01"));
}

void tst_Dates::daysFollowTheMonth()
{
    Dates d("2024-03-14T10:00:00");
    d.selectors.Choose(W::MonthStart, 0);  // January ...
    d.selectors.Choose(W::DayStart, 30);   // ... the 31st
    QCOMPARE(d.start(), QStringLiteral("2024-01-31"));
    d.selectors.Choose(W::MonthStart, 1);  // February of a leap year: the 31st becomes the 29th
    QCOMPARE(d.selectors[W::DayStart].items.size(), 29);
    QCOMPARE(d.start(), QStringLiteral("2024-02-29"));
    // A change of year re-counts the days too: February of a non-leap year has 28, so the chosen
    // 29th falls to the 28th.
    d.selectors.Choose(W::YearStart, d.selectors[W::YearStart].items.indexOf(QStringLiteral("2023")));
    QCOMPARE(d.selectors[W::DayStart].items.size(), 28);
    QCOMPARE(d.start(), QStringLiteral("2023-02-28"));
}

void tst_Dates::startAfterEndBecomesOneDate()
{
    Dates d("2024-03-14T10:00:00");
    // End 2024-02-10, then a start day after it: start = end = end year and month, chosen day.
    d.selectors.Choose(W::MonthEnd, 1);
    d.selectors.Choose(W::DayEnd, 9);
    d.selectors.Choose(W::MonthStart, 1);
    d.selectors.Choose(W::DayStart, 4);
    // Day index 4 is the 5th, which is before the end, so the start is simply taken.
    QCOMPARE(d.start(), QStringLiteral("2024-02-05"));
    // Index 19 is the 20th, which lies after the end day, the 10th, so both dates become the 20th.
    d.selectors.Choose(W::DayStart, 19);
    QCOMPARE(d.start(), QStringLiteral("2024-02-20"));
    QCOMPARE(d.end(), QStringLiteral("2024-02-20"));
}

void tst_Dates::futureDateIsReset()
{
    Dates d("2024-03-14T10:00:00");
    d.selectors.Choose(W::DayStart, 0);
    d.selectors.Choose(W::DayEnd, 29);  // 30 March lies after the last finished trading day
    // The end goes back to the last finished trading day, which here is the current weekday, while
    // the start keeps the 1st.
    QCOMPARE(d.end(), QStringLiteral("2024-03-14"));
    QCOMPARE(d.start(), QStringLiteral("2024-03-01"));
}

void tst_Dates::weekdayToolTips()
{
    Dates d("2024-01-10T10:00:00");
    d.state.strTaal = QStringLiteral("Nederlands");
    d.selectors.Choose(W::DayStart, 6);  // 7 January 2024, a Sunday
    // The tool tips name the weekday of the start date in the language set, on the day and year
    // selectors alike.
    QCOMPARE(d.selectors[W::DayStart].toolTip, QStringLiteral("Zondag"));
    QCOMPARE(d.selectors[W::YearStart].toolTip, QStringLiteral("Zondag"));
    d.state.strTaal = QStringLiteral("English");
    // Index 7 is the 8th, the Monday after.
    d.selectors.Choose(W::DayStart, 7);
    QCOMPARE(d.selectors[W::DayStart].toolTip, QStringLiteral("Monday"));
}

void tst_Dates::emptySelectorStopsTheRun()
{
    // The error log goes to the documents folder of the test home, which the .keep file makes
    // exist.
    TestHome home;
    ScriptedDialogs dialogs;
    Dates d("2024-01-10T10:00:00");
    d.state.sDocumentsFolder = home.path(QStringLiteral("Documents/"));
    home.write(QStringLiteral("Documents/.keep"), {});
    ErrorHandler handler(d.state);
    // The handler takes errors only while it is installed, and it is removed before the checks so
    // that later tests are not affected.
    installErrorSink(&handler);
    // With every selector set, calcNormalParms succeeds and copies the start date into the state
    // as strings.
    QVERIFY(d.selectors.calcNormalParms());
    QCOMPARE(d.state.sYearStart + d.state.sMonthStart + d.state.sDayStart, QStringLiteral("20240110"));
    // An index of -1 means nothing is chosen in the end-day selector.
    d.selectors[W::DayEnd].index = -1;
    QVERIFY(!d.selectors.calcNormalParms());
    installErrorSink(nullptr);
    // The failure also sets bStop and writes the date error to the log.
    QVERIFY(d.state.bStop);
    QVERIFY(home.read(QStringLiteral("Documents/PricegleanerError.log"))
                .contains("Error: 1006; There is an error in the date(s). Please select a valid date."));
}

QTEST_GUILESS_MAIN(tst_Dates)
#include "tst_dates.moc"
