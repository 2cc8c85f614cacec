/*
 * Reads a file line by line as byte views into one buffer that is refilled a piece at a time. open
 * reads until the first line end shows which ending the file uses, and steps over a UTF-8 byte
 * order mark. next splits only on that ending. fill moves the unread bytes to the front before
 * each read.
 */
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
        // The earlier of the first CR and the first LF. A CR is decided only once the byte after
        // it is in the buffer, since it may start CR LF.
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
    // A CR not followed by LF, or the file's last byte, makes CR the ending. A CR LF, or no line
    // end at all, leaves m_lineEnd as it was.
    if (end >= 0 && m_buffer[end] == '\n')
        m_lineEnd = QByteArrayLiteral("\n");
    else if (end >= 0 && (end + 1 == m_buffer.size() || m_buffer[end + 1] != '\n'))
        m_lineEnd = QByteArrayLiteral("\r");
    return true;
}

// Where the next line end begins, found by its last byte: a search for a single byte is the
// fastest there is, and lines are short.
qsizetype LineFileReader::lineEndIn(QByteArrayView bytes) const
{
    const char last = m_lineEnd.back();
    for (qsizetype from = 0; from < bytes.size();) {
        const void* found = std::memchr(bytes.data() + from, last, size_t(bytes.size() - from));
        if (!found)
            return -1;
        const qsizetype at = static_cast<const char*>(found) - bytes.data();
        if (m_lineEnd.size() == 1)
            return at;
        // A last byte not preceded by the first stays in the line. With CR LF, "a\nb\r\nc" passes
        // the LF at 1 and returns 3.
        if (at > 0 && bytes[at - 1] == m_lineEnd[0])
            return at - 1;
        from = at + 1;
    }
    return -1;
}

bool LineFileReader::next(QByteArrayView& line)
{
    for (;;) {
        const QByteArrayView unread = QByteArrayView(m_buffer).sliced(m_begin);
        const qsizetype at = lineEndIn(unread);
        if (at >= 0) {
            // The view points into m_buffer and holds only until the next call, whose fill may
            // move or resize the buffer.
            line = unread.first(at);
            m_begin += at + m_lineEnd.size();
            return true;
        }
        if (m_atEnd || m_failed) {
            line = unread;
            m_begin = m_buffer.size();
            // The rest, without an ending, is the last line. A file ending in a line end gives no
            // extra empty line, and later calls return false.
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
        // Moving the unread bytes to the front lets the buffer grow by at most one piece beyond
        // them.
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
