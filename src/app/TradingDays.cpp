/*
 * Finds trading days by weekday alone, filling AppState's current trading day, reference date
 * parts and start and end date numbers.
 */
#include "app/TradingDays.h"

#include "convert/Dates.h"
#include "state/AppState.h"
#include "state/Clock.h"

void BepaalLaatsteHandelsDag(AppState& state)
{
    const QDate today = Clock::today();
    const int weekday = today.dayOfWeek();  // Monday 1 .. Sunday 7
    // Saturday steps back 1 day and Sunday 2, both landing on Friday.
    state.dCurrentTradingDay = weekday == 6 ? today.addDays(-1) : weekday == 7 ? today.addDays(-2) : today;
    // In latest-quotes mode the reference is the calendar day before, so a Monday gives Sunday.
    const QDate reference = state.bVandaag ? state.dCurrentTradingDay.addDays(-1) : state.dCurrentTradingDay;
    state.sRefYear = QString::number(reference.year());
    state.sRefMonth = QString::number(reference.month());
    state.sRefDay = QString::number(reference.day());
}

QString LastTradingDayBeforeToday(AppState& state)
{
    const QDate today = Clock::today();
    const int weekday = today.dayOfWeek();
    // Sunday −2 and Monday −3 both reach Friday; Saturday −1 reaches Friday as well.
    const QDate day = today.addDays(weekday == 7 ? -2 : weekday == 1 ? -3 : -1);
    state.lStartDate = state.lEndDate = DayNumber(day);
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate TradingDayBefore(const QDate& day)
{
    QDate before = day.addDays(-1);
    // Skips Saturday and Sunday, which are days 6 and 7.
    while (before.dayOfWeek() > 5)
        before = before.addDays(-1);
    return before;
}

int DaysInMonth(int month, int year)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1..12 gets 31.
    if (month < 1 || month > 12)
        return 31;
    return month == 2 && QDate::isLeapYear(year) ? 29 : days[month - 1];
}
