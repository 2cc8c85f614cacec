#include "convert/AnswerShape.h"

#include "convert/SourceConverters.h"
#include "state/AppState.h"

#include <QDateTime>
#include <QStringList>

namespace {
const QString PlainMktDataHeader = QStringLiteral("t,o,h,l,c,v");

// Market Data stamps each candle with midnight New York time, which is the same date in UTC.
void PlainMktDataToHuman(QString& answer)
{
    QStringList lines = answer.split(u'\n');
    lines[0] = QStringLiteral("Date,Open,High,Low,Close,Volume");
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString& line = lines[i];
        const qsizetype comma = line.indexOf(u',');
        bool number = false;
        const qint64 seconds = line.left(comma).trimmed().toLongLong(&number);
        if (comma > 0 && number)
            line.replace(0, comma, QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).date().toString(Qt::ISODate));
    }
    answer = lines.join(u'\n');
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

void TidyAnswer(QString& answer)
{
    qsizetype start = 0;
    while (start < answer.size() && (answer[start] == u'\uFEFF' || answer[start] == u'\r' || answer[start] == u'\n'))
        ++start;
    answer.remove(0, start);
    if (FirstLine(answer).trimmed() == PlainMktDataHeader)
        PlainMktDataToHuman(answer);
}

bool HeaderAlone(QStringView answer, const AppState& state)
{
    const char16_t* header = SelectedConversion(state).header;
    const QStringView trimmed = answer.trimmed();
    return header && !trimmed.contains(u'\n') && trimmed.startsWith(QStringView(header), Qt::CaseInsensitive);
}

bool AnswerHoldsQuotes(QStringView answer, const AppState& state)
{
    if (!BeginsWithSourceHeader(answer, state))
        return false;
    if (answer.startsWith(u'{'))
        return true;  // one JSON text; an empty data array is judged with the error texts
    const qsizetype firstEnd = answer.indexOf(u'\n');
    if (firstEnd < 0)
        return false;
    for (QStringView line : answer.mid(firstEnd + 1).split(u'\n')) {
        const QStringView quote = line.trimmed();
        if (!quote.isEmpty() && !quote.contains(QStringLiteral(",NA,")))
            return true;
    }
    return false;
}
