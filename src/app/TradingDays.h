#pragma once

#include <QDate>
#include <QString>

struct AppState;

// Trading days know weekends only: no holidays, no time of day.

// The current trading day (today on Monday to Friday, else the Friday before) into
// dCurrentTradingDay, and the reference date that bounds and presets the date selectors: the
// calendar day before it in latest-quotes mode, else the trading day itself.
void BepaalLaatsteHandelsDag(AppState& state);

// The last trading day before today as "yyyy-mm-dd"; lStartDate and lEndDate become its number.
QString LastTradingDayBeforeToday(AppState& state);

// The weekday before `day` (the Friday before a Monday or a weekend day).
QDate TradingDayBefore(const QDate& day);

int DaysInMonth(int month, int year);
