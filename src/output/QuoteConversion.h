#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class RunView;
struct AppState;
struct DownloadedFile;

// The output stage of a run: the download file becomes output lines in the user's layout, in
// blocks (one per stock, or per date), and the blocks are written in the chosen arrangement.

// What the output stage did: whether it wrote output, and every file it wrote.
struct OutputResult {
    bool success = false;
    QStringList writtenFiles;
};

// Reads the download file a section at a time, converts each section to
// the standard quote text and that to output lines in the user's layout (dates in the output date
// format), and writes them in the arrangement the settings choose: per stock, all in one, or grouped
// by date (see Arrangement). The codes of the download that kept no quote line are recorded as
// missing. Writes nothing when the column map is unusable or when no quote was kept (`NoQuotesInDownload`).
// The written files are synced at the end; `beforeSync` runs once the download file is read and
// closed, just before that sync (a download file removed there is never written to the disk).
OutputResult Convert2TaFiles(AppState& state, RunView& view, const DownloadedFile& download,
                             const std::function<void()>& beforeSync = {});
// The same with sections of at least `sectionChars` characters instead of a few megabytes; what
// is written never depends on it.
OutputResult Convert2TaFiles(AppState& state, RunView& view, const DownloadedFile& download, qsizetype sectionChars,
                             const std::function<void()>& beforeSync = {});
