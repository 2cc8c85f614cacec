#include "files/DiskRW.h"

#include "files/FileBasics.h"
#include "files/OutputFile.h"
#include "files/TextFileReader.h"
#include "messages/ErrorScope.h"

#include <limits>
#include <optional>

namespace {
const QByteArray CrLf("\r\n");

// Output and OutputBatch: the content and CR LF, put in place whole.
bool WriteWhole(const QString& path, QStringView text, bool syncNew, QString* failure = nullptr,
                std::optional<QFileDevice::Permissions> permissions = std::nullopt)
{
    OutputFile file(path, syncNew);
    if (file.open(permissions) && file.write(text) && file.write(u"\r\n") && file.commit())
        return true;
    if (failure)
        *failure = file.failure();
    return false;
}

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

bool ReadFileFromDisk(const QString& path, QString& content)
{
    content.clear();
    TextFileReader reader;
    if (!reader.open(path))
        return false;
    content.reserve(qsizetype(qMin<qint64>(reader.size(), std::numeric_limits<qsizetype>::max() / 4)));
    while (reader.readPiece(content)) {
    }
    return !reader.failed();
}

bool WriteFileToDisk(const QString& path, WriteMode mode, const QString& content)
{
    if (NamesFolder(path))
        return false;
    ErrorScope err(QStringLiteral("DiskRWBas.WriteFileToDisk"));
    err.step(10);
    switch (mode) {
    case WriteMode::Output:
    case WriteMode::OutputBatch:
        return WriteWhole(path, content, mode == WriteMode::Output);
    case WriteMode::Append:
        err.step(20);
        return WriteInPlace(path, content.toLocal8Bit() + CrLf, QIODevice::WriteOnly | QIODevice::Append, err);
    case WriteMode::Binary:
        err.step(40);
        return WriteInPlace(path, content.toLocal8Bit(), QIODevice::ReadWrite, err);
    }
    return false;
}

bool WriteFileToDisk(const QString& path, const QString& content, QFileDevice::Permissions permissions)
{
    if (NamesFolder(path))
        return false;
    ErrorScope err(QStringLiteral("DiskRWBas.WriteFileToDisk"));
    err.step(10);
    return WriteWhole(path, content, true, nullptr, permissions);
}

bool WriteFileToDisk(const QString& path, WriteMode mode, const QString& content, QString& failure)
{
    Q_ASSERT(mode == WriteMode::Output || mode == WriteMode::OutputBatch);
    if (NamesFolder(path)) {
        failure = QStringLiteral("not a file name: ") + path;
        return false;
    }
    ErrorScope err(QStringLiteral("DiskRWBas.WriteFileToDisk"));
    err.step(10);
    return WriteWhole(path, content, mode == WriteMode::Output, &failure);
}
