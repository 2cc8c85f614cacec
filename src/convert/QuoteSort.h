#pragma once

#include <QString>
#include <QStringView>

#include <optional>

class DateKeyReader;
struct AppState;

// Output texts (already in the output format: columns, delimiter, date format) in the date order
// the user chose, and without repeated dates when quotes are appended to an existing file.

// Sorts the lines of one output file by date; `outputFormat` is the output format string
// ("Code,0,...,Date,2,...") that says which column holds the date. True when the text is not
// empty afterwards.
bool SortQuotedata(QString& text, const QString& outputFormat, const AppState& state);

// Sorts the data lines (after `headerLines` header lines) by the date field at `position` when they
// are not yet in order; lines with equal dates keep their order. An already ordered text is left
// exactly as it is. A line without the delimiter stops the sort with a message. The text holds no
// empty line and no line end at either end (see RemoveEmptyLines): every caller has just made it so.
void SortDates(QString& text, const QString& dateFormat, int headerLines, int position, bool ascending,
               const QString& delimiter, const AppState& state);

// The number SortDates compares for a date field in the date format `dateFormat` (which `reader`
// reads): lines whose numbers follow the chosen order are left as they are. None for a field that
// holds "close", which SortDates takes for a header line.
std::optional<qint64> DateOrderNumber(QStringView date, const DateKeyReader& reader, const QString& dateFormat);

// Field `position` of a line split at `delimiter`; empty when the line has no delimiter.
QString FieldOf(QStringView line, int position, const QString& delimiter);

// Of several lines with the same date field only the last stays, so that appended quotes replace
// older ones of the same day. Lines without a date field are kept. False for a text of one line.
bool RemoveDoubles(QString& text, int position, const QString& delimiter);
