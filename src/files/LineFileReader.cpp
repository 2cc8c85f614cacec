#include "files/LineFileReader.h"

#include "files/FileBasics.h"
#include "messages/ErrorScope.h"

#include <cstring>

namespace {
const QByteArray kByteOrderMark("\xEF\xBB\xBF");
}  // namespace

bool LineFileReader::open(const QString& path)
{
    if (!OpenToRead(m_file, path, m_failed))
        return false;
    // Enough of the file to know how its first line ends: a line feed, or a carriage return and
    // the byte after it.
    qsizetype end = -1;
    for (;;) {
        const QByteArrayView read(m_buffer);
        const qsizetype cr = read.indexOf('\r');
        const qsizetype lf = read.indexOf('\n');
        end = cr >= 0 && (lf < 0 || cr < lf) ? cr : lf;
        const bool known = end >= 0 && (read[end] == '\n' || end + 1 < read.size());
        if (known || m_atEnd || m_buffer.size() > kLongestLine || !fill())
            break;
    }
    if (m_failed)
        return false;
    if (m_buffer.startsWith(kByteOrderMark)) {
        m_byteOrderMark = kByteOrderMark;
        m_begin = kByteOrderMark.size();
    }
    if (end >= 0 && m_buffer[end] == '\n')
        m_lineEnd = QByteArrayLiteral("\n");
    else if (end >= 0 && (end + 1 == m_buffer.size() || m_buffer[end + 1] != '\n'))
        m_lineEnd = QByteArrayLiteral("\r");
    return true;
}

bool LineFileReader::next(QByteArrayView& line)
{
    for (;;) {
        const QByteArrayView unread = QByteArrayView(m_buffer).sliced(m_begin);
        const qsizetype at = unread.indexOf(m_lineEnd);
        if (at >= 0) {
            line = unread.first(at);
            m_begin += at + m_lineEnd.size();
            return true;
        }
        if (m_atEnd || m_failed) {
            line = unread;
            m_begin = m_buffer.size();
            return !unread.isEmpty() && !m_failed;
        }
        if (unread.size() > kLongestLine) {
            m_tooLong = true;
            return false;
        }
        fill();
    }
}

bool LineFileReader::fill()
{
    const qsizetype unread = m_buffer.size() - m_begin;
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_begin, size_t(unread));
        m_begin = 0;
    }
    m_buffer.resize(unread + kFilePiece);
    const qint64 read = m_file.read(m_buffer.data() + unread, kFilePiece);
    m_buffer.resize(unread + qMax<qint64>(read, 0));
    if (read < 0) {
        m_failed = true;
        ErrorScope err(QStringLiteral("DiskRWBas.ReadFileFromDisk"));
        return err.fail(FileError(m_file), m_file.fileName());
    }
    m_atEnd = read == 0;
    return read > 0;
}
