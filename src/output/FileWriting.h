#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct AppState;
struct OutputRun;

// What the writers of the three arrangements share. Every file is written whole and atomically; an
// existing file is only ever replaced by a complete new one. Each writer adds the files it wrote
// to run.writtenFiles.

// Blocks were once separated by the word "Scheiding" inside the text. They are kept apart by their
// starts now, because a name, a code or the text column can hold that word; whether a run writes
// anything at all still goes by the size the text had with it.
constexpr qsizetype kMarkerLength = 9;
// A converted text (all in one, or per date) of no more characters than this writes nothing.
constexpr qsizetype kLeastConvertedText = 9;
// A file's text, header included, of no more characters than this is not written.
constexpr qsizetype kLeastFileText = 10;
// A stock's text of no more characters than this holds no quote: it leaves its file alone, and
// an existing file that small counts as none.
constexpr qsizetype kLeastStockText = 6;

// The line end of every file the output stage writes.
inline const QString kCrLf = QStringLiteral("\r\n");

// Commas become the delimiter.
void ReplaceCommas(QString& text, const QString& delimiter);

// Records a file written by the run (once).
void RecordWritten(OutputRun& run, const QString& path);
// Every output file lies inside the storage folder, whatever its name was made of: false (reported,
// the run's write failure said) for one that would not.
bool InsideStorageFolder(OutputRun& run, const QString& path);
// Writes one output file whole and records it.
bool WriteOutputFile(OutputRun& run, const QString& path, const QString& text);
// Writes the files that hold every stock (all in one, or per date) with `write`, which returns
// whether files were written. One that could not be written leaves every stock incomplete: each
// is recorded among the run's missing codes.
bool WriteEveryStocksFiles(OutputRun& run, const QStringList& codes, const QStringList& names,
                           const std::function<bool()>& write);
// The header text and CR LF on top, when the settings add a header and the text does not hold it.
void AddHeader(QString& text, const AppState& state);

// Decimal comma: every "." becomes ",", except the code dots written "'.'"; these become "." again.
void ChangeDotsAndCommas(QString& text, bool decimalDot);
// The same in two steps: the change of each character, which can be made piece by piece and says
// whether an apostrophe is left; and, only then needed, the change of what is left quoted.
bool ChangeDecimalSign(QString& text, bool decimalDot);
void MendQuotedDots(QString& text);
// The same on a copy, after stripping empty lines and line ends at both ends.
QString CleanUpContent(QString text, bool decimalDot);

// Sorts an output text by its date column in the chosen order. A header line is kept on top
// when the text begins with it. The text holds no empty lines (see SortDates).
void SortOutputText(QString& text, const AppState& state);
