#pragma once

#include "convert/Dates.h"

#include <QString>
#include <QStringView>

#include <optional>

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

// A data line's date field and the key it sorts by: the eight digits of a date of the plain shape
// (read without allocating), else the general routine's key. No key for a header line met among
// the data or a line without the date field.
struct LineKey {
    qint64 number = 0;  // the key's leading digits, what the order check compares
    qsizetype start = 0;
    qsizetype length = 0;
    bool keyed = false;
    bool plain = false;
    char16_t digits[8] = {};
    QString general;
};
// The key of a data line as SortDates reads it: none for a line holding "close" (a header line to
// the sort) or without a field at `position`.
LineKey KeyLine(QStringView line, int position, const QString& delimiter, const DateKeyReader& reader,
                const QString& dateFormat);
bool ContainsDelimiter(QStringView line, QStringView delimiter);

// A line as SortDates writes it back: the date field (`start`, `length`) given by the line's key in
// the output date format. Afterwards the sort removes the blank after each delimiter from the
// whole text (RemoveBlanksAfterDelimiter), the lines' line ends never part of one.
class SortedLineWriter {
public:
    SortedLineWriter(const QString& dateFormat, int position, const QString& delimiter, const QString& taal);
    void append(QString& out, QStringView line, qsizetype start, qsizetype length, QStringView key, bool plain) const;
    qsizetype maxDateLength() const { return m_writer.maxLength(); }

private:
    DateKeyWriter m_writer;
    QString m_dateFormat;
    int m_position;
    QString m_delimiter;
    QString m_taal;
};
void RemoveBlanksAfterDelimiter(QString& text, const QString& delimiter);

// Field `position` of a line split at `delimiter`; empty when the line has no delimiter.
QString FieldOf(QStringView line, int position, const QString& delimiter);

// Of several lines with the same date field (as DoublesDate reads it) only the last stays, so that
// appended quotes replace older ones of the same day. Lines without a date field are kept. False for
// a text of one line.
bool RemoveDoubles(QString& text, int position, const QString& delimiter);
QStringView DoublesDate(QStringView line, int position, const QString& delimiter);
