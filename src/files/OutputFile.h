#pragma once

#include "messages/ErrorScope.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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
    bool write(const QByteArray& bytes);
    bool commit();
    // Where the text written so far is (after flush()), until commit().
    QString temporaryPath() const { return m_file.fileName(); }
    bool flush();
    // What went wrong, as reported ("Disk full (No space left on device)"); empty while all is well.
    const QString& failure() const { return m_failure; }

private:
    void cancel();
    bool fail(const AppError& error);
    bool report(const AppError& error);

    QString m_path;
    QFile m_file;
    ErrorScope m_err;
    bool m_syncNew;
    bool m_replaces = false;
    QString m_failure;
};

// The temporary name a file is written under ends in this; one left by a killed program is a
// leftover to remove.
inline const QString LeftoverSuffix = QStringLiteral(".pgpart");
bool IsOutputFileLeftover(const QString& fileName);

// Removes the files directly in `folder` that `isOwn` (given the file name) calls the program's own
// temporary files and that were last changed more than a day ago, so another instance's files
// in use are never touched. Links and folders are left alone.
void RemoveOldLeftovers(const QString& folder, const std::function<bool(const QString&)>& isOwn);

// Forces the files written in the folders of `paths` (and everything else on their file systems)
// to disk; false when that fails.
bool SyncWrittenFiles(const QStringList& paths);
