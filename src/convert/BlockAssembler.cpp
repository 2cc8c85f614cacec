#include "convert/BlockAssembler.h"

#include "convert/QuoteText.h"

#include <algorithm>
#include <utility>

BlockAssembler::BlockAssembler(bool allInOne, bool providerAscending, bool wantAscending, qsizetype expectedSize)
    : m_allInOne(allInOne), m_reverse(allInOne && providerAscending != wantAscending)
{
    if (expectedSize > 0)
        m_text.reserve(expectedSize);
}

void BlockAssembler::append(QStringView text)
{
    char16_t* to = beginData(text.size());
    const char16_t* from = reinterpret_cast<const char16_t*>(text.data());
    endData(std::copy(from, from + text.size(), to));
}

void BlockAssembler::settle()
{
    m_text.resize(m_used);
    m_base = nullptr;
}

void BlockAssembler::header(const QString& line)
{
    if (!m_allInOne) {
        append(line);
        return;
    }
    closeBlock();
    settle();
    m_text += line;
    m_text += u"\r\n";
    m_used = m_text.size();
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
    // Room for the line and its CR LF. The string is lengthened ahead by doubling (a text of
    // hundreds of megabytes is not copied line by line) and written through a plain pointer.
    const qsizetype needed = m_used + maxLength + 2;
    if (!m_base || needed > m_text.size()) {
        if (needed > m_text.capacity())
            m_text.reserve(std::max(needed, 2 * m_text.capacity()));
        m_text.resize(m_text.capacity());
        m_base = reinterpret_cast<char16_t*>(m_text.data());
    }
    return m_base + m_lineStart;
}

void BlockAssembler::endData(const char16_t* end)
{
    const qsizetype lineEnd = end - m_base;
    if (lineEnd == m_lineStart)
        return;
    if (m_allInOne && !m_haveBlock) {
        m_waiting.append(QString(reinterpret_cast<const QChar*>(m_base + m_lineStart), lineEnd - m_lineStart));
        return;
    }
    m_base[lineEnd] = u'\r';
    m_base[lineEnd + 1] = u'\n';
    m_used = lineEnd + 2;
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
    settle();
    if (m_blockLines == 0 || m_blockHeaderEmpty)
        m_leavesEmptyLine = true;
    if (m_blockLines == 0)
        m_text += u"\r\n";
    m_used = m_text.size();
    if (m_reverse && m_blockLines > 1) {
        // Each line keeps its CR LF, so the block keeps its length: lines are copied back from a
        // copy of the block, last one first.
        const QString block = m_text.sliced(m_blockStart);
        char16_t* to = reinterpret_cast<char16_t*>(m_text.data()) + m_blockStart;
        const char16_t* from = reinterpret_cast<const char16_t*>(block.constData());
        qsizetype end = block.size();
        for (auto it = m_lineStarts.rbegin(); it != m_lineStarts.rend(); ++it) {
            const qsizetype start = *it - m_blockStart;
            to = std::copy(from + start, from + end, to);
            end = start;
        }
    }
    m_haveBlock = false;
}

QString BlockAssembler::finish()
{
    closeBlock();
    settle();
    // Lines are never empty, so only a block without data lines (or header) leaves an empty line.
    if (m_leavesEmptyLine)
        RemoveEmptyLines(m_text, true, true);
    else if (m_text.endsWith(u"\r\n"))
        m_text.chop(2);
    return std::move(m_text);
}
