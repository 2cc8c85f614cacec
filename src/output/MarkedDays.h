#pragma once

#include "output/DayQuote.h"

#include <QList>

// A close that moved more than this (a half) from the day before: a missed split, or a price off
// by a factor, more often than a real day.
inline constexpr double kMarkedMove = 0.5;

// The days of `days` (in date order, either way) that ask a person to look: the index of each day
// whose close moved more than kMarkedMove from the day before it, or that fails the quote checks
// (a low above the high, a price of zero, ...).
QList<qsizetype> MarkedDays(const QList<DayQuote>& days);
