#pragma once

#include "messages/ErrorScope.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <optional>

// Whole-file reading and writing. Text is the system's 8-bit encoding (UTF-8 here); line ends
// inside the content are left exactly as they are.
enum class WriteMode {
    Output,  // replace the file atomically: the old file stays whole until the new one is complete
    // As Output, but a file that did not exist yet is not forced to disk on its own: the caller
    // syncs the whole batch once with SyncWrittenFiles. Nothing that was on disk before is ever
    // at risk, and hundreds of new files cost one sync instead of one each.
    OutputBatch,
    Append,  // add to the end, creating the file when missing
    Binary,  // overwrite from the first byte on, keeping any longer tail of the old file
};

// Reads a text file a piece of about a megabyte at a time, so that a large file can be handled
// without holding it whole. Every piece ends after a line feed (or at the end of the file), so
// the pieces decoded one by one give the text of the whole file.
class TextFileReader {
public:
    TextFileReader();
    // False for a missing file or a path ending in "/" (without a report), and for a file that
    // cannot be opened (reported).
    bool open(const QString& path);
    qint64 size() const { return m_file.size(); }
    // Appends the next piece of text; false once the whole file has been read, or after a read
    // error (reported; failed() tells).
    bool readPiece(QString& text);
    bool failed() const { return m_failed; }

private:
    QFile m_file;
    QStringDecoder m_first;
    QStringDecoder m_later;
    QByteArray m_buffer;
    qsizetype m_carried = 0;
    bool m_atStart = true;
    bool m_atEnd = false;
    bool m_failed = false;
};

// Reads the whole file. A missing file or a path ending in "/" gives false without a report.
bool ReadFileFromDisk(const QString& path, QString& content);

// Output and Append add CR LF after the content; Binary adds nothing. A path ending in "/" gives
// false without a report; any other failure is reported and gives false.
bool WriteFileToDisk(const QString& path, WriteMode mode, const QString& content);

// A file written piece by piece under a temporary name beside it, and put in its place whole by
// commit(), so that no reader ever sees it half-written: what Output and OutputBatch write with.
// A file that replaces another is forced to disk before it takes the name, a new one only with
// `syncNew`. Every failure is reported and removes the temporary file; so does destruction before
// commit().
class OutputFile {
public:
    explicit OutputFile(const QString& path, bool syncNew = false);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The file gets `permissions`, or else those of the file it replaces, or the default ones.
    bool open(std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    bool write(QStringView text);
    bool commit();
    // Where the text written so far is (after flush()), until commit().
    QString temporaryPath() const { return m_file.fileName(); }
    bool flush();

private:
    void cancel();
    bool fail(const AppError& error);

    QString m_path;
    QFile m_file;
    ErrorScope m_err;
    bool m_syncNew;
    bool m_replaces = false;
};

// Forces the files written in the folders of `paths` (and everything else on their file systems)
// to disk; false when that fails.
bool SyncWrittenFiles(const QStringList& paths);

// As Output, but the new file gets exactly these permissions (before it takes the file's name).
bool WriteFileToDisk(const QString& path, const QString& content, QFileDevice::Permissions permissions);
