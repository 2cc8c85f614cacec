/*
 * Reads and writes whole text files in the local 8-bit encoding and reports failures through an
 * ErrorScope, whose step numbers tell how far a write got. Writes that replace a file go through
 * QSaveFile, so the old file stays in place until commit. Append and binary writes open the file
 * itself. All text writes except binary end with CR LF. The settings and download-list helpers
 * only build the path from the state and pick the mode.
 */
#include "output/DiskRW.h"

#include "app/AppState.h"
#include "messages/ErrorScope.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace {
const QByteArray CrLf("\r\n");

// A path ending in either slash names a folder, not a file, and the callers then give up without a
// report.
bool NamesFolder(const QString& path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\');
}

// Maps Qt's error kind to the app's error: ResourceError is reported as DiskFull, and any kind not
// listed counts as a path problem.
AppError FileError(const QFileDevice& file)
{
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return AppError::DiskFull(file.errorString());
    case QFileDevice::PermissionsError:
        return AppError::PermissionDenied(file.errorString());
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
        return AppError::DeviceIO(file.errorString());
    default:
        return AppError::PathAccess(file.errorString());
    }
}

bool WriteWhole(const QString& path, const QByteArray& bytes, std::optional<QFileDevice::Permissions> permissions,
                ErrorScope& err)
{
    err.step(30);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return err.fail(FileError(file), path);
    // Flushed before commit: a failing flush inside commit() would go unnoticed and the shortened
    // file would take the old one's place.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return err.fail(FileError(file), path);
    // Only the settings file passes permissions (owner read and write). If they cannot be set,
    // this returns before commit, and QSaveFile discards the new text while the old file stays.
    if (permissions && !file.setPermissions(*permissions))
        return err.fail(AppError::PermissionDenied(file.errorString()), path);
    // commit() puts the temporary file in the target's place; until then the target is untouched.
    if (!file.commit())
        return err.fail(FileError(file), path);
    return true;
}

// Writes into the file itself in the given mode, with no temporary copy, so whatever was written
// before a failure stays in the file.
bool WriteInPlace(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode, ErrorScope& err)
{
    QFile file(path);
    if (!file.open(mode))
        return err.fail(FileError(file), path);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return err.fail(FileError(file), path);
    file.close();
    return true;
}
}  // namespace

// Returns false without a report for an empty path, a folder path or a missing file; open and read
// errors are reported. On every false return the content is empty.
bool ReadFileFromDisk(const QString& path, QString& content)
{
    content.clear();
    if (path.isEmpty() || NamesFolder(path))
        return false;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    ErrorScope err(QStringLiteral("DiskRWBas.ReadFileFromDisk"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return err.fail(FileError(file), path);
    const QByteArray bytes = file.readAll();
    // readAll() gives no failure sign of its own, so the device's error is checked after it.
    if (file.error() != QFileDevice::NoError)
        return err.fail(FileError(file), path);
    // Decoded with the same local 8-bit encoding that WriteFileToDisk encodes with.
    content = QString::fromLocal8Bit(bytes);
    return true;
}

bool WriteFileToDisk(const QString& path, WriteMode mode, const QString& content)
{
    if (NamesFolder(path))
        return false;
    ErrorScope err(QStringLiteral("DiskRWBas.WriteFileToDisk"));
    err.step(10);
    const QByteArray bytes = content.toLocal8Bit();
    // Output and Append add CR LF after the text. Binary writes the bytes as given, and opening
    // read-write without truncation overwrites the start of an existing file.
    switch (mode) {
    case WriteMode::Output:
        return WriteWhole(path, bytes + CrLf, std::nullopt, err);
    case WriteMode::Append:
        err.step(20);
        return WriteInPlace(path, bytes + CrLf, QIODevice::WriteOnly | QIODevice::Append, err);
    case WriteMode::Binary:
        err.step(40);
        return WriteInPlace(path, bytes, QIODevice::ReadWrite, err);
    }
    // Reached only for a mode value outside the enum.
    return false;
}

// Works like the Output mode through QSaveFile, but applies the given permissions before commit.
bool WriteFileToDisk(const QString& path, const QString& content, QFileDevice::Permissions permissions)
{
    if (NamesFolder(path))
        return false;
    ErrorScope err(QStringLiteral("DiskRWBas.WriteFileToDisk"));
    err.step(10);
    return WriteWhole(path, content.toLocal8Bit() + CrLf, permissions, err);
}

// success is only ever set to true here and never cleared, so the caller must start it at false.
QString ReadSettingsFile(const AppState& state, bool& success)
{
    QString content;
    if (ReadFileFromDisk(state.sSettingsPath, content))
        success = true;
    return content;
}

bool WriteSettingsFile(const AppState& state, const QString& content)
{
    return WriteFileToDisk(state.sSettingsPath, content, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// fileName is appended to sDownloadListPath with no separator added between them.
QString ReadDownloadListFile(const AppState& state, const QString& fileName, bool& success)
{
    QString content;
    if (ReadFileFromDisk(state.sDownloadListPath + fileName, content))
        success = true;
    return content;
}

// With append, the text goes after the file's end; without it, the text replaces the file.
bool WriteDownloadListFile(const AppState& state, const QString& fileName, const QString& content, bool append)
{
    return WriteFileToDisk(state.sDownloadListPath + fileName, append ? WriteMode::Append : WriteMode::Output,
                           content);
}
