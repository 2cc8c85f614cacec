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

QStringView FirstLine(QStringView text)
{
    const qsizetype end = text.indexOf(u'\n');
    return end < 0 ? text : text.left(end);
}

bool BeginsWithSourceHeader(QStringView answer, const AppState& state)
{
    const char16_t* header = SelectedConversion(state).header;
    return !header || answer.startsWith(QStringView(header), Qt::CaseInsensitive);
}
}  // namespace

void AnswerTidy::piece(QString& lines)
{
    if (!m_started) {
        qsizetype start = 0;
        while (start < lines.size() && (lines[start] == u'\uFEFF' || lines[start] == u'\r' || lines[start] == u'\n'))
            ++start;
        lines.remove(0, start);
        if (lines.isEmpty())
            return;
        m_started = true;
        m_plain = FirstLine(lines).trimmed() == PlainMktDataHeader;
        if (m_plain)
            PlainMktDataToHuman(lines, true);
        return;
    }
    if (m_plain)
        PlainMktDataToHuman(lines, false);
}

void TidyAnswer(QString& answer)
{
    AnswerTidy().piece(answer);
}

bool HeaderAlone(QStringView answer, const AppState& state)
{
    const char16_t* header = SelectedConversion(state).header;
    const QStringView trimmed = answer.trimmed();
    return header && !trimmed.contains(u'\n') && trimmed.startsWith(QStringView(header), Qt::CaseInsensitive);
}

bool HoldsQuoteLine(QStringView lines)
{
    for (QStringView line : lines.split(u'\n')) {
        const QStringView quote = line.trimmed();
        if (!quote.isEmpty() && !quote.contains(QStringLiteral(",NA,")))
            return true;
    }
    return false;
}

bool AnswerHoldsQuotes(QStringView answer, const AppState& state)
{
    if (!BeginsWithSourceHeader(answer, state))
        return false;
    if (answer.startsWith(u'{'))
        return true;  // one JSON text; an empty data array is judged with the error texts
    const qsizetype firstEnd = answer.indexOf(u'\n');
    return firstEnd >= 0 && HoldsQuoteLine(answer.mid(firstEnd + 1));
}
