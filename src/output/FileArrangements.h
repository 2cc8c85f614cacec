#pragma once

#include "files/OutputFile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct AppState;
struct OutputRun;

// Writing the converted blocks in the arrangement the settings choose: one file per stock, all
// stocks in one file, or one file per date (per date of a download list, or one file for a single
// stock). Every file is written whole and atomically; an existing file is only ever replaced by a
// complete new one. Each writer adds the files it wrote to run.writtenFiles.

// One file per stock, for a run of consecutive blocks of the converted text: blocks[k] belongs to
// the stock of names[k] and codes[k]; blocks beyond the names are not written. A block whose
// inOrder[k] is true is known to be in the chosen date order without empty lines, and is neither
// checked nor sorted again. True when at least one file was written.
bool WriteOneFilePerStock(OutputRun& run, QStringList blocks, const QStringList& names, const QStringList& codes,
                          const std::vector<bool>& inOrder);

// What the writers share. Records a file written by the run (once).
void RecordWritten(OutputRun& run, const QString& path);
// Every output file lies inside the storage folder, whatever its name was made of: false (reported,
// the run's write failure said) for one that would not.
bool InsideStorageFolder(OutputRun& run, const QString& path);
// Writes one output file whole and records it.
bool WriteOutputFile(OutputRun& run, const QString& path, const QString& text);
// The header text and CR LF on top, when the settings add a header and the text does not hold it.
void AddHeader(QString& text, const AppState& state);

// The whole converted text in one file named for the download list. False when that name option
// (bDLlistFN) is off or the file was not written.
bool WriteAllInOneFile(OutputRun& run, QString text);

// The same, written as the conversion goes: each piece of the converted text (whole lines, each
// piece after the first beginning with the line end before its first line) gets its decimal
// sign and goes straight to the file, so the text is never held whole. Give it pieces only once
// the text is sure to be written (a quote kept, more than 9 characters). What depends on the
// whole text (whether it holds the header text, what is left quoted, its least size) is settled
// by finish(); in the rare case that this changes what was written, the file is read back and
// finished as WriteAllInOneFile does.
class AllInOneFile {
public:
    explicit AllInOneFile(OutputRun& run) : m_run(run) {}

    void add(QString piece);
    // WriteAllInOneFile's result for the whole text.
    bool finish();

private:
    bool open();
    bool finishInMemory();
    // Notes a failure of the file (and why, for the run) and passes `ok` on.
    bool succeeded(bool ok);

    OutputRun& m_run;
    std::unique_ptr<OutputFile> m_file;
    QString m_path;
    bool m_opened = false;
    bool m_failed = false;
    bool m_header = false;  // the header was written first
    bool m_apostrophe = false;
    bool m_headerInText = false;
    QString m_tail;  // the end of the text written, where the header text may begin
    qsizetype m_size = 0;
};

// The blocks of the per-date text one at a time: fills `block` with the next one, false after
// the last.
using DateBlocks = std::function<bool(QString& block)>;

// One file per date (download list) or one file with every date (single stock), from the
// `count` blocks of the per-date text; shows text 75 when saving failed.
bool WriteGroupedPerDate(OutputRun& run, qsizetype count, const DateBlocks& next, const QString& tempFileName,
                         const QString& runKind);
bool SaveFilesFromDownloadList(OutputRun& run, const DateBlocks& next, const QString& folder);
bool SaveFileOneFund(OutputRun& run, const QStringList& blocks, QString& path);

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
