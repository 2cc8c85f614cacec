#include "download/TickerSections.h"

#include <QList>

namespace {
const QByteArray ByteOrderMark = "\xEF\xBB\xBF";

// The line from `start` with its line end (LF added when the answer ends without one), and where
// the next one starts.
QByteArray LineAt(QByteArrayView text, qsizetype& start)
{
    const qsizetype end = text.indexOf('\n', start);
    const qsizetype next = end < 0 ? text.size() : end + 1;
    QByteArray line = text.sliced(start, next - start).toByteArray();
    if (end < 0)
        line += '\n';
    start = next;
    return line;
}

// The fields of a line without its line end. The columns of these answers are numbers, times and
// tickers, never text with a comma in it.
QList<QByteArray> Fields(const QByteArray& line)
{
    return line.trimmed().split(',');
}
}  // namespace

TickerSections::TickerSections(QByteArrayView answer)
{
    if (answer.startsWith(ByteOrderMark))
        answer = answer.sliced(ByteOrderMark.size());
    if (answer.trimmed() == "[]") {
        m_understood = true;
        return;
    }
    qsizetype at = 0;
    while (at < answer.size() && m_header.trimmed().isEmpty())
        m_header = LineAt(answer, at);
    const qsizetype tickerColumn = Fields(m_header).indexOf("ticker");
    m_understood = tickerColumn >= 0;
    if (!m_understood)
        return;
    while (at < answer.size()) {
        const QByteArray row = LineAt(answer, at);
        const QList<QByteArray> fields = Fields(row);
        if (tickerColumn < fields.size() && !fields[tickerColumn].isEmpty())
            m_rows[QString::fromUtf8(fields[tickerColumn]).toUpper()] += row;
    }
}

QByteArray TickerSections::of(const QString& code) const
{
    const auto rows = m_rows.constFind(code.toUpper());
    return rows == m_rows.cend() ? QByteArray() : m_header + *rows;
}
