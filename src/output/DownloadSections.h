#pragma once

#include "files/TextFileReader.h"

#include <QString>

struct AppState;

// The download file a section of a few megabytes at a time: whole lines, each section after the
// first beginning with a line that begins a code's answer (see BeginsAnswer). Converting the
// sections one by one gives the lines that converting the whole file would, while the output
// stage holds only a section of the file and never the whole of it.
class DownloadSections {
public:
    // Sections are at least this many characters, unless the file ends first.
    static constexpr qsizetype kSectionChars = qsizetype(2) << 20;

    explicit DownloadSections(const AppState& state, qsizetype sectionChars = kSectionChars)
        : m_state(state), m_sectionChars(sectionChars)
    {
    }

    // False for a missing file (without a report) or one that cannot be opened (reported).
    bool open(const QString& path) { return m_reader.open(path); }
    // The next section; false once the file has been read, or after a read error (failed()).
    bool next(QString& section);
    bool failed() const { return m_reader.failed(); }
    qint64 size() const { return m_reader.size(); }
    // How far the file has been handed out, in thousandths.
    int permille() const;

private:
    qsizetype lastAnswerStart() const;

    const AppState& m_state;
    qsizetype m_sectionChars;
    TextFileReader m_reader;
    QString m_pending;
    qint64 m_handedOut = 0;
    bool m_atEnd = false;
};
