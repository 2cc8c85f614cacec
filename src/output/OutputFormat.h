#pragma once

#include "convert/TextScan.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

struct AppState;

// The output format string names the fields of an output line and their columns:
// "Code,0,Text,1,TextField,D,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,". The column map
// (strShuffeledLineHist) is the same as "source=column" items: "8=0,11=1,TextField=D,0=2,...".

// Where a column's value comes from: a field of the standard quote line (0-4, 6), the constant
// "0" for open interest, the stock's name or code, or the constant text of the "Text" column.
enum ColumnSource : qint16 {
    SourceDate = 0,
    SourceOpen = 1,
    SourceHigh = 2,
    SourceLow = 3,
    SourceClose = 4,
    SourceOI = 5,
    SourceVolume = 6,
    SourceName = 7,
    SourceCode = 8,
    SourceText = 11,
};

// Output lines have at most this many columns (0 to 13).
constexpr int kOutputColumns = 14;

// The column map of an output format string; unknown field names leave no item.
QString ColumnMapOf(const QString& outputFormat);

// Rebuilds strShuffeledLineHist from strOutputFormat.
bool CreateOutputLine(AppState& state);

// The column map as parallel source and target lists, and the constant text ("HH:MM" stands for
// "00:00").
struct ColumnMap {
    QList<qint16> source;
    QList<qint16> target;
    QString constantText;
    bool hasTextField = false;
};
bool PrepareColumnMap(const QString& shuffledLine, ColumnMap& map);

// The column the output format gives to a field ("Date", "Name", "Code"): the whole number after
// the field's first entry; -1 when the format has no such field.
int FieldColumn(const QString& outputFormat, QStringView field);

// Name and code of a stock from its header line "name,code,column header".
void ReadStockHeader(QStringView line, QString& name, QString& code);

// A quote date "YYYY-MM-DD" (a time after it ignored, see QuoteDatePart) as a day number counted
// from 30 December 1899; nothing for a date no calendar has ("2023-02-30", "2024-13-01"), one
// before 1900 or without a four-digit year ("0001-01-01", "24-01-05"), or no date at all.
std::optional<qint32> QuoteDateSerial(QStringView date);

// The date of a quote's date field without a time that follows it ("2024-01-05T00:00:00.000Z",
// "2024-01-02 00:00:00 -05:00").
QStringView QuoteDatePart(QStringView date);

// Whether a data line of this date is left out: outside the date range (unless latest quotes or
// yesterday's are wanted), or, with a download list, a date the stock already had (except the
// start date itself). A date that cannot be read is always left out.
bool IsQuoteLineSkipped(std::optional<qint32> serial, bool takenForStock, const AppState& state);

// Appends one output line to `out`: the quote line's fields in the columns of the map, `date` in
// the date column (already in the output date format), `code` already in its output form. Empty
// columns after the last filled one are left off; an empty first column loses its delimiter.
// `lineEnd` goes before the line, unless the line is empty (nothing is appended then).
void BuildOutputLine(QString& out, const CsvFields& quote, QStringView date, const ColumnMap& map, QStringView name,
                     QStringView code, QStringView lineEnd = {});

// The code as it goes into output lines: without its exchange extension when strLandCode is
// "1", with each "." written "'.'" for a decimal comma, so that the later change of decimal
// sign leaves the code's dots alone, and as OutputText makes it.
QString OutputCode(const QString& code, const AppState& state);

// A text column's value (a stock's name or code, the constant text) as it goes into output lines,
// where a delimiter inside it would begin another column and shift the ones after it: each
// delimiter and each comma (every comma of a line becomes the delimiter) is a blank, or an
// underscore where the delimiter holds a blank. A blank keeps the words apart, as the comma or
// semicolon did ("Coca;Cola", which a list's "Coca,Cola" becomes, is "Coca Cola").
QString OutputText(const QString& text, const QString& delimiter);
