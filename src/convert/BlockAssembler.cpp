#include "convert/BlockAssembler.h"

#include "convert/QuoteText.h"

BlockAssembler::BlockAssembler(bool allInOne, bool providerAscending, bool wantAscending)
    : m_allInOne(allInOne), m_providerAscending(providerAscending), m_wantAscending(wantAscending)
{
}

void BlockAssembler::header(const QString& line)
{
    if (!m_allInOne) {
        data(line);
        return;
    }
    closeBlock();
    m_blockHeader = line;
    m_haveBlock = true;
}

void BlockAssembler::data(QString line)
{
    if (line.isEmpty())
        return;
    if (m_allInOne) {
        m_blockLines.append(std::move(line));
        return;
    }
    m_text += line;
    m_text += u"\r\n";
}

void BlockAssembler::closeBlock()
{
    if (!m_haveBlock)
        return;
    if (m_blockLines.isEmpty() || m_blockHeader.isEmpty())
        m_leavesEmptyLine = true;
    AppendFinishedBlock(m_text, m_blockLines, m_blockHeader, m_providerAscending, m_wantAscending);
    m_blockLines.clear();
    m_haveBlock = false;
}

QString BlockAssembler::finish()
{
    closeBlock();
    // Lines are never empty, so only a block without data lines (or header) leaves an empty line.
    if (m_leavesEmptyLine)
        RemoveEmptyLines(m_text, true, true);
    else if (m_text.endsWith(u"\r\n"))
        m_text.chop(2);
    return std::move(m_text);
}
