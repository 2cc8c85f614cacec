#include "output/MarkedDays.h"

#include <cmath>

QList<qsizetype> MarkedDays(const QList<DayQuote>& days)
{
    QList<qsizetype> marked;
    // The day before is the one next to it in time, whichever way the file runs.
    const bool ascending = days.size() < 2 || days.first().date <= days.last().date;
    for (qsizetype i = 1; i < days.size(); ++i) {
        const qsizetype day = ascending ? i : i - 1;
        const qsizetype before = ascending ? i - 1 : i;
        const std::optional<double> close = days[day].close;
        const std::optional<double> previous = days[before].close;
        if (close && previous && *previous != 0 && std::abs(*close / *previous - 1.0) > kMarkedMove)
            marked << day;
    }
    return marked;
}
