#include "files/TextFileReader.h"

#include "files/FileBasics.h"
#include "messages/ErrorScope.h"

#include <cstring>

TextFileReader::TextFileReader()
    : m_first(kSystemEncoding, QStringDecoder::Flag::Stateless),
      m_later(kSystemEncoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
{
}

bool TextFileReader::open(const QString& path, qint64 limit)
{
    m_limit = limit;
    return OpenToRead(m_file, path, m_failed);
}

bool TextFileReader::readPiece(QString& text)
{
    // Pieces end after a line feed, where no character is ever split; only the first may begin
    // with a byte order mark that is dropped, as it is at the start of the whole.
    while (!m_atEnd && !m_failed) {
        m_buffer.resize(m_carried + kFilePiece);
        const qint64 read = m_file.read(m_buffer.data() + m_carried, kFilePiece);
        if (read < 0) {
            ErrorScope err(QStringLiteral("DiskRWBas.ReadFileFromDisk"));
            m_failed = true;
            return err.fail(FileError(m_file), m_file.fileName());
        }
        m_total += read;
        if (m_limit >= 0 && m_total > m_limit) {
            ErrorScope err(QStringLiteral("DiskRWBas.ReadFileFromDisk"));
            m_failed = true;
            return err.fail(
                AppError::PathAccess(m_file.fileName()
                                     + QStringLiteral(" is larger than %1 MB and is not read").arg(m_limit >> 20)),
                m_file.fileName());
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
