#include "output/MarkedDays.h"

#include "output/QuoteChecks.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {
// Whether the close of days[i] moved more than kMarkedMove from the day before it in time, the one
// next to it whichever way the file runs.
bool MovedMuch(const QList<DayQuote>& days, qsizetype i, bool ascending)
{
    const qsizetype before = ascending ? i - 1 : i + 1;
    if (before < 0 || before >= days.size())
        return false;
    const std::optional<double> close = days[i].close;
    const std::optional<double> previous = days[before].close;
    return close && previous && *previous != 0 && std::abs(*close / *previous - 1.0) > kMarkedMove;
}
}  // namespace

QList<qsizetype> MarkedDays(const QList<DayQuote>& days)
{
    const bool ascending = days.size() < 2 || days.first().date <= days.last().date;
    // A file read back knows no range asked and no split: the checks judge the quotes alone, oldest
    // first, so that a jump is blamed on the day it happened.
    QList<DayQuote> oldestFirst = days;
    if (!ascending)
        std::reverse(oldestFirst.begin(), oldestFirst.end());
    QSet<QDate> failed;
    for (const FailedQuote& quote : CheckQuotes(oldestFirst, QuoteCheckRules{}))
        failed.insert(quote.quote.date);
    QList<qsizetype> marked;
    for (qsizetype i = 0; i < days.size(); ++i) {
        if (failed.contains(days[i].date) || MovedMuch(days, i, ascending))
            marked << i;
    }
    return marked;
}
