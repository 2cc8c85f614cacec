#include "files/OutputFile.h"

#include "files/FileBasics.h"
#include "platform/FileSync.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <filesystem>

OutputFile::OutputFile(const QString& path, bool syncNew)
    : m_path(path), m_err(QStringLiteral("DiskRWBas.WriteFileToDisk")), m_syncNew(syncNew)
{
    m_err.step(30);
}

bool IsOutputFileLeftover(const QString& fileName)
{
    return fileName.endsWith(LeftoverSuffix);
}

OutputFile::~OutputFile()
{
    cancel();
}

bool OutputFile::open(std::optional<QFileDevice::Permissions> permissions)
{
    const QFileInfo target(m_path);
    m_replaces = target.exists();
    for (int attempt = 0; !m_file.isOpen() && attempt < 100; ++attempt) {
        m_file.setFileName(m_path + u'.' + QString::number(QRandomGenerator::global()->generate(), 36)
                           + LeftoverSuffix);
        // Only a name already taken is worth another try.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const int openError = errno;
            if (!m_file.exists())
                return report(FileError(m_file, openError));
        }
    }
    if (!m_file.isOpen())
        return report(FileError(m_file));
    // Given permissions, or those of the file it replaces.
    if (!permissions && m_replaces)
        permissions = target.permissions();
    if (permissions && !m_file.setPermissions(*permissions))
        return fail(AppError::PermissionDenied(m_file.errorString()));
    return true;
}

bool OutputFile::write(QStringView text)
{
    return WriteEncoded(m_file, text) || fail(FileError(m_file));
}

bool OutputFile::write(const QByteArray& bytes)
{
    return m_file.write(bytes) == bytes.size() || fail(FileError(m_file));
}

bool OutputFile::flush()
{
    return m_file.flush() || fail(FileError(m_file));
}

bool OutputFile::commit()
{
    // Flushed (and, replacing a file, forced to disk) before it takes the name: a failure on the
    // way leaves the old file as it was.
    if (!m_file.flush() || ((m_replaces || m_syncNew) && !SyncFileData(m_file.handle())))
        return fail(FileError(m_file));
    m_file.close();
    std::error_code renamed;
    std::filesystem::rename(m_file.fileName().toStdU16String(), m_path.toStdU16String(), renamed);
    if (renamed)
        return fail(SystemError(renamed));
    m_file.setFileName(QString());
    return true;
}

void OutputFile::cancel()
{
    if (m_file.fileName().isEmpty())
        return;
    // Closed on its own first: QFile::remove() keeps a file whose closing fails.
    m_file.close();
    QFile::remove(m_file.fileName());
    m_file.setFileName(QString());
}

bool OutputFile::fail(const AppError& error)
{
    cancel();
    return report(error);
}

bool OutputFile::report(const AppError& error)
{
    m_failure = error.description;
    return m_err.fail(error, m_path);
}

bool SyncWrittenFiles(const QStringList& paths)
{
    QSet<QString> folders;
    for (const QString& path : paths)
        folders.insert(QFileInfo(path).absolutePath());
    bool synced = true;
    for (const QString& folder : std::as_const(folders))
        synced = SyncFileSystem(folder) && synced;
    return synced;
}

void RemoveOldLeftovers(const QString& folder, const std::function<bool(const QString&)>& isOwn)
{
    if (folder.isEmpty())
        return;
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& file : files) {
        if (isOwn(file.fileName()) && file.lastModified() < dayAgo)
            QFile::remove(file.filePath());
    }
}
