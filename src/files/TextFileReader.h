#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

// Reads a text file a piece of about a megabyte at a time, so that a large file can be handled
// without holding it whole. Every piece ends after a line feed (or at the end of the file), so
// the pieces decoded one by one give the text of the whole file.
class TextFileReader {
public:
    TextFileReader();
    // False for a missing file or a path ending in "/" (without a report), and for a file that
    // cannot be opened or is no regular file (reported): a device or a pipe may never end, and
    // reading one as a file would wait or fill the memory for good.
    // A file of more than `limit` bytes (when not negative) fails while it is read (reported).
    bool open(const QString& path, qint64 limit = -1);
    qint64 size() const { return m_file.size(); }
    // Appends the next piece of text; false once the whole file has been read, or after a read
    // error or past the limit (reported; failed() tells).
    bool readPiece(QString& text);
    bool failed() const { return m_failed; }

private:
    QFile m_file;
    QStringDecoder m_first;
    QStringDecoder m_later;
    QByteArray m_buffer;
    qsizetype m_carried = 0;
    qint64 m_limit = -1;
    qint64 m_total = 0;
    bool m_atStart = true;
    bool m_atEnd = false;
    bool m_failed = false;
};
