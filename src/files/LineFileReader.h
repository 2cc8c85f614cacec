#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

// Reads a file a line at a time as the bytes it holds, about a megabyte of it in memory at a
// time: for rewriting a file too large to hold whole without changing a byte of what it keeps.
// The lines are the pieces between the file's line ends, which are those of its first line
// ("\r\n", "\n" or "\r"), so that a file made elsewhere can be written back with its own; a byte
// order mark at the start is told apart from the first line.
class LineFileReader {
public:
    // A line may be this long; a file with a longer one is not read on (see tooLong()).
    static constexpr qsizetype kLongestLine = qsizetype(16) << 20;

    // False for a missing file or a folder (without a report) and for one that cannot be opened
    // or read (reported).
    bool open(const QString& path);
    qint64 size() const { return m_file.size(); }
    QByteArrayView byteOrderMark() const { return m_byteOrderMark; }
    // CR LF for a file without any line end.
    QByteArrayView lineEnd() const { return m_lineEnd; }

    // The next line without its line end, valid until the next call; false after the last one,
    // after a read error (reported; failed()) or at a line longer than kLongestLine.
    bool next(QByteArrayView& line);
    bool failed() const { return m_failed; }
    bool tooLong() const { return m_tooLong; }

private:
    // Reads the next piece after the unread bytes; false when none came (at the end, or a read error).
    bool fill();
    qsizetype lineEndIn(QByteArrayView bytes) const;

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_begin = 0;  // the first unread byte
    QByteArray m_byteOrderMark;
    QByteArray m_lineEnd = QByteArrayLiteral("\r\n");
    bool m_atEnd = false;
    bool m_failed = false;
    bool m_tooLong = false;
};
