#pragma once

#include <QDate>

#include <optional>

// One day's quote as numbers: what the quote checks judge before a line is written, and what the
// run report's chart draws from a written file. A column the layout does not have stays empty.
struct DayQuote {
    QDate date;
    std::optional<double> open;
    std::optional<double> high;
    std::optional<double> low;
    std::optional<double> close;
    std::optional<double> volume;
};
