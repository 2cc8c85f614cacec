#include "output/DownloadSections.h"

#include "convert/SourceConverters.h"
#include "convert/TextScan.h"
#include "files/FileBasics.h"

#include <utility>

namespace {
bool IsLineEnd(char16_t c)
{
    return c == u'\r' || c == u'\n';
}
}  // namespace

bool DownloadSections::next(QString& section)
{
    // Room for a section and the piece of the file that completes it, so that the buffer is not
    // grown by doubling (the conversion holds three sections and this one).
    m_pending.reserve(m_sectionChars + 2 * kFilePiece);
    qsizetype cut = 0;
    while (cut <= 0) {
        while (!m_atEnd && m_pending.size() < m_sectionChars)
            m_atEnd = !m_reader.readPiece(m_pending);
        if (m_reader.failed() || m_pending.isEmpty())
            return false;
        cut = m_atEnd ? m_pending.size() : lastAnswerStart();
        // No answer begins after the first line yet: the section reads on until one does.
        if (cut <= 0 && !m_atEnd)
            m_atEnd = !m_reader.readPiece(m_pending);
    }
    // The section keeps the text read; only the rest after it is copied, into the buffer of the
    // section handed out before (whose capacity is kept for the pieces still to come).
    std::swap(section, m_pending);
    m_pending.resize(0);
    m_pending.append(QStringView(section).sliced(cut));
    section.truncate(cut);
    m_handedOut += cut;
    return true;
}

// The start of the last line that begins an answer, other than the first line; 0 for none.
qsizetype DownloadSections::lastAnswerStart() const
{
    const char16_t* text = QStringView(m_pending).utf16();
    qsizetype end = m_pending.size();
    while (end > 0) {
        while (end > 0 && IsLineEnd(text[end - 1]))
            --end;
        const qsizetype begin = FindLastLineEnd(text, end) + 1;
        if (begin == 0)
            return 0;
        if (BeginsAnswer(QStringView(text + begin, end - begin), m_state))
            return begin;
        end = begin;
    }
    return 0;
}

int DownloadSections::permille() const
{
    // Characters handed out against bytes in the file: close enough for a progress bar.
    const qint64 size = m_reader.size();
    return size > 0 ? int(qMin<qint64>(1000, m_handedOut * 1000 / size)) : 1000;
}
