#pragma once

#include <QString>
#include <QtGlobal>

struct OutputRun;

// Appending a stock's new lines to its file ("append files", one file per stock). The result is
// what merging has always given: the existing lines and the new ones, empty lines left out, of
// several lines with the same date only the last (a new line replaces an existing one of its date),
// in the chosen date order, with the header on top when asked. The file keeps its own form: its line
// end (that of its first line) and its bytes, also those that are not UTF-8 (a file in
// Windows-1252 takes the new lines in Windows-1252 too), and a byte order mark it begins with.
//
// The existing file is read a piece at a time and the result written as it goes (the file is
// replaced only once the new one is complete), so that memory stays small whatever its size: its
// lines are already in date order, and the new lines are merged in where their dates fall. A file
// whose lines turn out not to be in date order is merged in memory when it is at most
// `wholeMergeLimit` bytes; a larger one (no file the program writes) is left as it is, the error
// reported and the stock recorded as not written.
inline constexpr qint64 kWholeMergeLimit = qint64(32) << 20;

// Merges `block` (the stock's new lines, CR LF between them, in the chosen date order, the decimal
// sign made) into the file at `path`, or writes it as a new file when there is none (or one of 6
// characters or fewer). True when the file was written; when it was not for a failure,
// run.writeFailure says why.
bool AppendStockFile(OutputRun& run, const QString& path, const QString& block,
                     qint64 wholeMergeLimit = kWholeMergeLimit);
