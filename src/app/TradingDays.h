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

// Days since 30 December 1899, the numbering the range of a run is kept in.
qint32 DayNumber(const QDate& date);

// A date from year, month and day numbers where a month or day beyond its range carries over
// (month 13 is January of the next year, 32 January is 1 February).
QDate DateSerial(int year, int month, int day);

int DaysInMonth(int month, int year);
