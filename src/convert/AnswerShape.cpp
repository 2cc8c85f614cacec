#include "convert/AnswerShape.h"

#include "convert/SourceConverters.h"
#include "state/AppState.h"

#include <QDateTime>
#include <QStringList>

namespace {
const QString PlainMktDataHeader = QStringLiteral("t,o,h,l,c,v");

// Market Data stamps each candle with midnight New York time, which is the same date in UTC.
// `lines` are whole lines; the first is the header when `header` is set.
void PlainMktDataToHuman(QString& lines, bool header)
{
    QStringList split = lines.split(u'\n');
    if (header)
        split[0] = QStringLiteral("Date,Open,High,Low,Close,Volume");
    for (qsizetype i = header ? 1 : 0; i < split.size(); ++i) {
        QString& line = split[i];
        const qsizetype comma = line.indexOf(u',');
        bool number = false;
        const qint64 seconds = line.left(comma).trimmed().toLongLong(&number);
        if (comma > 0 && number)
            line.replace(0, comma, QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).date().toString(Qt::ISODate));
    }
    lines = split.join(u'\n');
}

void PlainMktDataToHuman(QByteArray& lines, bool header)
{
    QString text = QString::fromUtf8(lines);
    PlainMktDataToHuman(text, header);
    lines = text.toUtf8();
}

QByteArrayView FirstLine(QByteArrayView text)
{
    const qsizetype end = text.indexOf('\n');
    return end < 0 ? text : text.first(end);
}

bool BeginsWithSourceHeader(QByteArrayView answer, const AppState& state)
{
    // The headers are ASCII, which UTF-8 keeps as it is.
    const char16_t* header = SelectedConversion(state).header;
    return !header || QLatin1StringView(answer).startsWith(QStringView(header), Qt::CaseInsensitive);
}

// The number of bytes in front of the first line: byte-order marks and line ends.
qsizetype LeadingNoise(QByteArrayView lines)
{
    static constexpr QByteArrayView ByteOrderMark("\xEF\xBB\xBF");
    qsizetype start = 0;
    while (start < lines.size()) {
        if (lines[start] == '\r' || lines[start] == '\n')
            ++start;
        else if (lines.sliced(start).startsWith(ByteOrderMark))
            start += ByteOrderMark.size();
        else
            break;
    }
    return start;
}
}  // namespace

void AnswerTidy::piece(QByteArray& lines)
{
    if (!m_started) {
        lines.remove(0, LeadingNoise(lines));
        if (lines.isEmpty())
            return;
        m_started = true;
        m_plain = FirstLine(lines).trimmed() == PlainMktDataHeader.toLatin1();
        if (m_plain)
            PlainMktDataToHuman(lines, true);
        m_columns.emplace(FirstLine(lines).trimmed(), m_expected);
        m_columns->rearrange(lines, true);
        return;
    }
    if (m_plain)
        PlainMktDataToHuman(lines, false);
    if (m_columns)
        m_columns->rearrange(lines, false);
}

bool HeaderAlone(QStringView answer, const AppState& state)
{
    const char16_t* header = SelectedConversion(state).header;
    const QStringView trimmed = answer.trimmed();
    return header && !trimmed.contains(u'\n') && trimmed.startsWith(QStringView(header), Qt::CaseInsensitive);
}

bool HoldsQuoteLine(QByteArrayView lines)
{
    // A quote is usually the first line: the lines are taken one at a time, not split up front.
    while (!lines.isEmpty()) {
        const qsizetype end = lines.indexOf('\n');
        const QByteArrayView quote = (end < 0 ? lines : lines.first(end)).trimmed();
        if (!quote.isEmpty() && !quote.contains(",NA,"))
            return true;
        lines = end < 0 ? QByteArrayView() : lines.sliced(end + 1);
    }
    return false;
}

bool AnswerHoldsQuotes(QByteArrayView answer, const AppState& state)
{
    if (!BeginsWithSourceHeader(answer, state))
        return false;
    if (answer.startsWith('{'))
        return true;  // one JSON text; an empty data array is judged with the error texts
    const qsizetype firstEnd = answer.indexOf('\n');
    return firstEnd >= 0 && HoldsQuoteLine(answer.sliced(firstEnd + 1));
}
