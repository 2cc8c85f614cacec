/*
 * Holds the path checks and error mapping the file routines share, the opening of a file for
 * reading, and the piecewise encoder for writing. FileError and SystemError turn a Qt file error
 * or a system error number into an AppError kind, testing for a full disk first. OpenToRead turns
 * away missing and folder paths before it opens an ErrorScope, so only real failures are reported.
 */
#include "files/FileBasics.h"

#include "messages/ErrorScope.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

bool IsPlainFileName(QStringView name)
{
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(u'\0')) && name != u"."
           && name != u"..";
}

bool IsInsideFolder(const QString& folder, const QString& path)
{
    if (folder.isEmpty() || path.contains(QChar(u'\0')))
        return false;
    const QString root = QDir::cleanPath(folder);
    // The added '/' keeps a sibling with the same prefix out: with folder "/data/ab",
    // "/data/abc/x" is refused, and so is "/data/ab" itself. cleanPath leaves a trailing '/' only
    // on the root.
    return QDir::cleanPath(path).startsWith(root.endsWith(u'/') ? root : root + u'/');
}

bool NamesFolder(const QString& path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\');
}

namespace {
bool IsFullDisk(const std::error_code& code)
{
#ifdef EDQUOT
    if (code == std::error_code(EDQUOT, std::generic_category()))
        return true;
#endif
    return code == std::errc::no_space_on_device;
}
}  // namespace

AppError SystemError(const std::error_code& code)
{
    const QString reason = QString::fromStdString(code.message());
    if (IsFullDisk(code))
        return AppError::DiskFull(reason);
    if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted
        || code == std::errc::read_only_file_system)
        return AppError::PermissionDenied(reason);
    if (code == std::errc::io_error)
        return AppError::DeviceIO(reason);
    return AppError::PathAccess(reason);
}

AppError FileError(const QFileDevice& file, int systemError)
{
    const std::error_code code(systemError, std::generic_category());
    // A failure outside Qt's own calls leaves the file with no error of its own, so the system
    // number decides. It defaults to errno read at the call, which must come right after the
    // failure.
    if (file.error() == QFileDevice::NoError && systemError != 0)
        return SystemError(code);
    // A file that cannot even be made on a full disk: Qt calls that an open error.
    if (IsFullDisk(code) && file.errorString() == QString::fromStdString(code.message()))
        return AppError::DiskFull(file.errorString());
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

bool OpenToRead(QFile& file, const QString& path, bool& failed)
{
    // These cases return before `failed` is set or the scope exists: no report, and `failed` keeps
    // the caller's value.
    if (path.isEmpty() || NamesFolder(path))
        return false;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    ErrorScope err(QStringLiteral("DiskRWBas.ReadFileFromDisk"));
    failed = true;
    // A device or a pipe may never end (/dev/zero chosen as a list).
    if (!info.isFile()) {
        return err.fail(AppError::PathAccess(path
                                             + QStringLiteral(" is not a regular file (a device, a pipe or a "
                                                              "socket) and is not read")),
                        path);
    }
    file.setFileName(path);
    if (file.open(QIODevice::ReadOnly)) {
        failed = false;
        return true;
    }
    return err.fail(FileError(file), path);
}

bool WriteEncoded(QFileDevice& file, QStringView text)
{
    QStringEncoder encoder(kSystemEncoding, QStringEncoder::Flag::Stateless);
    QByteArray buffer;
    while (!text.isEmpty()) {
        qsizetype length = qMin(kFilePiece, text.size());
        // Backs off one unit when a piece would end on a high surrogate with more text after it,
        // so the pair is encoded whole. With 1,048,577 units and a high surrogate at index
        // 1,048,575, the pieces are 1,048,575 units and then 2.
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
