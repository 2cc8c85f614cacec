#include "files/DiskRW.h"

#include "messages/ErrorScope.h"
#include "platform/FileSync.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

namespace {
const QByteArray CrLf("\r\n");
// Files move through memory in pieces of this size, so that a large file is never held as bytes
// and as text at once.
constexpr qsizetype kPiece = qsizetype(1) << 20;

bool NamesFolder(const QString& path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\');
}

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

// Writes the text in the system encoding, piece by piece. A piece never ends after a high
// surrogate, so encoding the pieces one by one gives the bytes of the whole.
bool WriteEncoded(QFileDevice& file, QStringView text)
{
    QStringEncoder encoder(QStringEncoder::System, QStringEncoder::Flag::Stateless);
    QByteArray buffer;
    while (!text.isEmpty()) {
        qsizetype length = qMin(kPiece, text.size());
        if (length < text.size() && text[length - 1].isHighSurrogate())
            --length;
        const QStringView piece = text.first(length);
        buffer.resize(encoder.requiredSpace(piece.size()));
        char* end = encoder.appendToBuffer(buffer.data(), piece);
        const qsizetype bytes = end - buffer.data();
        if (file.write(buffer.constData(), bytes) != bytes)
            return false;
        text = text.sliced(length);
    }
    return true;
}

// Output and OutputBatch: the content and CR LF, put in place whole.
bool WriteWhole(const QString& path, QStringView text, bool syncNew,
                std::optional<QFileDevice::Permissions> permissions = std::nullopt)
{
    OutputFile file(path, syncNew);
    return file.open(permissions) && file.write(text) && file.write(u"\r\n") && file.commit();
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

TextFileReader::TextFileReader()
    : m_first(QStringDecoder::System, QStringDecoder::Flag::Stateless),
      m_later(QStringDecoder::System, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
{
}

bool TextFileReader::open(const QString& path)
{
    if (path.isEmpty() || NamesFolder(path))
        return false;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    m_file.setFileName(path);
    if (m_file.open(QIODevice::ReadOnly))
        return true;
    ErrorScope err(QStringLiteral("DiskRWBas.ReadFileFromDisk"));
    m_failed = true;
    return err.fail(FileError(m_file), path);
}

bool TextFileReader::readPiece(QString& text)
{
    // Pieces end after a line feed, where no character is ever split; only the first may begin
    // with a byte order mark that is dropped, as it is at the start of the whole.
    while (!m_atEnd && !m_failed) {
        m_buffer.resize(m_carried + kPiece);
        const qint64 read = m_file.read(m_buffer.data() + m_carried, kPiece);
        if (read < 0) {
            ErrorScope err(QStringLiteral("DiskRWBas.ReadFileFromDisk"));
            m_failed = true;
            return err.fail(FileError(m_file), m_file.fileName());
        }
        m_atEnd = read == 0;
        const qsizetype filled = m_carried + qsizetype(read);
        const qsizetype cut = m_atEnd ? filled : QByteArrayView(m_buffer).first(filled).lastIndexOf('\n') + 1;
        m_carried = filled - cut;
        if (cut > 0) {
            QStringDecoder& decoder = m_atStart ? m_first : m_later;
            const QByteArrayView piece = QByteArrayView(m_buffer).first(cut);
            const qsizetype before = text.size();
            text.resize(before + decoder.requiredSpace(cut));
            const QChar* end = decoder.appendToBuffer(text.data() + before, piece);
            text.resize(end - text.constData());
            m_atStart = false;
            std::memmove(m_buffer.data(), m_buffer.constData() + cut, size_t(m_carried));
            return true;
        }
    }
    return false;
}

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
        return WriteWhole(path, content, true);
    case WriteMode::OutputBatch:
        return WriteWhole(path, content, false);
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
    return WriteWhole(path, content, true, permissions);
}

OutputFile::OutputFile(const QString& path, bool syncNew)
    : m_path(path), m_err(QStringLiteral("DiskRWBas.WriteFileToDisk")), m_syncNew(syncNew)
{
    m_err.step(30);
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
        m_file.setFileName(m_path + u'.' + QString::number(QRandomGenerator::global()->generate(), 36));
        // Only a name already taken is worth another try.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !m_file.exists())
            break;
    }
    if (!m_file.isOpen())
        return m_err.fail(FileError(m_file), m_path);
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
        return fail(AppError::PathAccess(QString::fromStdString(renamed.message())));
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
