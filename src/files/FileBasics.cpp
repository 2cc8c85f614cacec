#include "files/FileBasics.h"

#include <QDir>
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
    return QDir::cleanPath(path).startsWith(root.endsWith(u'/') ? root : root + u'/');
}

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

bool WriteEncoded(QFileDevice& file, QStringView text)
{
    QStringEncoder encoder(kSystemEncoding, QStringEncoder::Flag::Stateless);
    QByteArray buffer;
    while (!text.isEmpty()) {
        qsizetype length = qMin(kFilePiece, text.size());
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
