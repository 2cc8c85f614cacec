#include "convert/BlockAssembler.h"

#include "convert/QuoteText.h"
#include "convert/TextScan.h"

#include <algorithm>
#include <utility>

BlockAssembler::BlockAssembler(bool allInOne, bool providerAscending, bool wantAscending, qsizetype expectedSize)
    : m_allInOne(allInOne), m_reverse(allInOne && providerAscending != wantAscending)
{
    if (expectedSize > 0)
        m_text.reserve(expectedSize);
}

BlockAssembler::BlockAssembler(bool allInOne, bool providerAscending, bool wantAscending, QString&& source)
    : m_allInOne(allInOne), m_reverse(allInOne && providerAscending != wantAscending), m_inPlace(true),
      m_source(std::move(source))
{
    m_base = reinterpret_cast<char16_t*>(m_source.data());
    m_capacity = m_source.size();
}

void BlockAssembler::consumed(QStringView line)
{
    m_lineBegin = reinterpret_cast<const char16_t*>(line.data()) - m_base;
    m_limit = m_lineBegin + line.size();
}

void BlockAssembler::room(qsizetype length)
{
    const qsizetype needed = m_used + length;
    if (m_inPlace) {
        if (needed <= m_limit)
            return;
        // The text would overwrite what is still to be read: from here on it has a string of
        // its own, and the source stays as it is until the end.
        m_inPlace = false;
        m_text = QString(reinterpret_cast<const QChar*>(m_base), m_used);
        m_capacity = 0;
    }
    if (needed <= m_capacity)
        return;
    // Lengthened by doubling, so a text of hundreds of megabytes is not copied line by line, and
    // written through a plain pointer.
    m_text.resize(m_used);
    if (needed > m_text.capacity())
        m_text.reserve(std::max({needed, 2 * m_text.capacity(), m_source.size()}));
    m_text.resize(m_text.capacity());
    m_base = reinterpret_cast<char16_t*>(m_text.data());
    m_capacity = m_text.size();
}

void BlockAssembler::put(const char16_t* text, qsizetype length)
{
    room(length);
    m_used = WriteChars(m_base + m_used, text, length) - m_base;
}

void BlockAssembler::append(QStringView text)
{
    endData(WriteText(beginData(text.size()), text));
}

void BlockAssembler::header(const QString& line)
{
    if (!m_allInOne) {
        append(line);
        return;
    }
    closeBlock();
    put(reinterpret_cast<const char16_t*>(line.constData()), line.size());
    put(u"\r\n", 2);
    m_blockHeaderEmpty = line.isEmpty();
    m_haveBlock = true;
    m_blockStart = m_used;
    m_blockLines = 0;
    m_lineStarts.clear();
    const QStringList waiting = std::exchange(m_waiting, {});
    for (const QString& early : waiting)
        append(early);
}

void BlockAssembler::data(QString line)
{
    append(line);
}

char16_t* BlockAssembler::beginData(qsizetype maxLength)
{
    m_lineStart = m_used;
    // In place, the line being read may lie where its result goes: the result is written aside
    // first, unless the text written so far ends far enough before the line.
    m_aside = m_inPlace && m_used + maxLength + 2 > m_lineBegin;
    if (m_aside) {
        if (qsizetype(m_scratch.size()) < maxLength)
            m_scratch.resize(size_t(maxLength));
        return m_scratch.data();
    }
    if (!m_inPlace)
        room(maxLength + 2);
    return m_base + m_used;
}

void BlockAssembler::endData(const char16_t* end)
{
    const bool aside = m_aside;
    const char16_t* start = aside ? m_scratch.data() : m_base + m_lineStart;
    const qsizetype length = end - start;
    if (length == 0)
        return;
    if (m_allInOne && !m_haveBlock) {
        m_waiting.append(QString(reinterpret_cast<const QChar*>(start), length));
        return;
    }
    if (aside) {
        put(start, length);
    } else {
        m_used += length;
    }
    put(u"\r\n", 2);
    if (m_allInOne) {
        if (m_reverse)
            m_lineStarts.push_back(m_lineStart);
        ++m_blockLines;
    }
}

void BlockAssembler::closeBlock()
{
    if (!m_haveBlock)
        return;
    if (m_blockLines == 0 || m_blockHeaderEmpty)
        m_leavesEmptyLine = true;
    if (m_blockLines == 0)
        put(u"\r\n", 2);
    if (m_reverse && m_blockLines > 1) {
        // Each line keeps its CR LF, so the block keeps its length: lines are copied back from a
        // copy of the block, last one first.
        const std::vector<char16_t> block(m_base + m_blockStart, m_base + m_used);
        char16_t* to = m_base + m_blockStart;
        qsizetype end = qsizetype(block.size());
        for (auto it = m_lineStarts.rbegin(); it != m_lineStarts.rend(); ++it) {
            const qsizetype start = *it - m_blockStart;
            to = std::copy(block.data() + start, block.data() + end, to);
            end = start;
        }
    }
    m_haveBlock = false;
}

QString BlockAssembler::finish()
{
    closeBlock();
    QString text;
    if (m_inPlace) {
        m_source.truncate(m_used);
        text = std::move(m_source);
    } else {
        m_source = QString();
        m_text.truncate(m_used);
        text = std::move(m_text);
    }
    m_base = nullptr;
    // Lines are never empty, so only a block without data lines (or header) leaves an empty line.
    if (m_leavesEmptyLine)
        RemoveEmptyLines(text, true, true);
    else if (text.endsWith(u"\r\n"))
        text.chop(2);
    return text;
}
