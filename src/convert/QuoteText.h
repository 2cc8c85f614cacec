#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The standard quote text every converter produces and the output stage reads: per code one
// header line (name, code, column header) and data lines of seven fields
// "YYYY-MM-DD,open,high,low,close,close,volume", lines separated by CR LF, no empty lines and no
// line break at either end.

// Every run of CR and LF characters becomes one CR LF; the text neither begins nor ends with one.
bool Unix2DOS(QString& text);

// Collapses runs of CR LF to one; optionally strips CR LF pairs from the end and the start.
void RemoveEmptyLines(QString& text, bool trimEnd, bool trimStart);

// One block of the all-in-one arrangement: the header, then the lines in the wanted order.
QString FinishBlock(const QStringList& lines, const QString& header, bool providerAscending, bool wantAscending);
// The same, appended to `out`.
void AppendFinishedBlock(QString& out, const QStringList& lines, const QString& header, bool providerAscending,
                         bool wantAscending);

// A provider line "date,open,high,low,close,volume[,...]" as a standard data line. volumeColumn
// is the provider's column holding the volume (5 unless the answer says otherwise); in latest mode
// a date-time keeps only its date.
QString NormalizeLine(QStringView line, bool vandaag, int volumeColumn = 5);
// The same written in place (see BlockAssembler::beginData), at most NormalizedLineMax characters.
char16_t* WriteNormalizedLine(char16_t* out, QStringView line, bool vandaag, int volumeColumn = 5);
// The close is written twice, and each number may gain two zeros. A volume column among the first
// five (a header that says so) repeats one of those fields once more.
inline qsizetype NormalizedLineMax(QStringView line, int volumeColumn = 5)
{
    return (volumeColumn <= 4 ? 3 : 2) * line.size() + 16;
}

// "12.500000" -> "12.50", "12.3" -> "12.30", "12.000" -> "12.00"; texts without a point unchanged.
void TrimDecimals(QString& number);
void AppendTrimmedDecimals(QString& out, QStringView number);

// Reverses the order of the lines; false (and nothing changed) for a single line.
bool ReverseLines(QString& text);

// Position (from 1) of the header mark in the line, 0 for a data line. Alpha Vantage answers are
// recognised by "timestamp,open", all other sources by ",date,".
int FindHeaderColumns(QStringView line, bool alphaVantage);

// Field `index` of a comma-separated line, empty when the line has fewer fields.
QStringView CsvField(QStringView line, qsizetype index);
