#pragma once

#include <QString>
#include <QStringList>

class RunView;
struct AppState;

// The output stage of a run: the download file becomes output lines in the user's layout, split
// into blocks by the marker "Scheiding" (one block per stock, or per date), and the blocks are
// written in the chosen arrangement.

// What the output stage did: whether it wrote output, and every file it wrote.
struct OutputResult {
    bool success = false;
    QStringList writtenFiles;
};

// Reads strTempPad + tempFileName, converts it and writes the output files. runKind is "Hist".
OutputResult Convert2TaFiles(AppState& state, RunView& view, const QString& tempFileName, const QString& runKind);

// Turns the standard quote text into the converted text: output lines with the dates in the
// output date format; per stock (a "Scheiding" before each stock's lines) or all in one, or
// grouped by date with a "Scheiding" after each date's lines (preceded by a line with the date
// when a download list is processed). Fills sStockNames and sStockCodes. False, with nothing to
// write, when stopped, when the column map is unusable or when no quote was kept (text 89).
bool ConvertHist(AppState& state, RunView& view, const QString& standard, QString& converted);

// Appends one date's lines with its block end to the text of grouped dates.
void GatherDataSameDate(QString& gathered, const QString& dateLines, const QString& convertedDate, bool list);

// Strips line ends and one "Scheiding" from both ends of the converted text.
void TrimBlockMarkers(QString& converted);

// Takes the date line off the end of a per-date block and returns that date (empty for a block of
// one line); commas become the delimiter.
QString PrepareQuotesOfOneDate(QString& block, const QString& delimiter);
