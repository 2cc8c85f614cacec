#pragma once

#include "output/DayQuote.h"

#include <QList>
#include <QString>

struct AppState;

// Reading a written file back into quotes, in the layout the settings give the run's output: its
// columns, date format, delimiter and decimal sign. What the report's chart draws.
struct QuotesReadBack {
    enum class Status {
        Read,        // `days` holds the code's quotes (possibly none)
        NoLayout,    // the layout has no date or close column: nothing can be read back
        Unreadable,  // the file could not be read; `failure` says why
    };
    Status status = Status::Read;
    QList<DayQuote> days;  // in the file's order
    QString failure;
};

// The quotes of the code `code` in the file at `path`, written in the output layout of `settings`.
// A line whose date does not read as one (a header line) is left out; in a file with a code or
// name column, so are the lines of other stocks.
QuotesReadBack ReadBackQuotes(const QString& path, const AppState& settings, const QString& code, const QString& name);
// The same from the file's text.
QuotesReadBack ReadBackQuoteText(const QString& text, const AppState& settings, const QString& code,
                                 const QString& name);
