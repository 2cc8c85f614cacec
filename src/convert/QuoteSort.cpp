#include "convert/QuoteSort.h"

#include "app/AppState.h"
#include "convert/Dates.h"
#include "convert/QuoteText.h"
#include "convert/TextScan.h"
#include "messages/Dialogs.h"
#include "messages/ErrorScope.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <numeric>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// A sort key compared as a number, as the order check does: its leading digits.
qint64 KeyNumber(QStringView key)
{
    qint64 value = 0;
    for (qsizetype i = 0; i < key.size() && i < 18 && key[i].isDigit(); ++i)
        value = value * 10 + key[i].digitValue();
    return value;
}

bool NeedsSorting(const QStringList& keys, bool ascending)
{
    for (qsizetype i = 1; i < keys.size(); ++i) {
        const qint64 previous = KeyNumber(keys[i - 1]);
        const qint64 current = KeyNumber(keys[i]);
        if (ascending ? current < previous : current > previous)
            return true;
    }
    return false;
}

// The date position in the output format string: the number after its "Date" entry.
bool DatePosition(const QString& outputFormat, int& position)
{
    const qsizetype at = outputFormat.indexOf(u"Date", 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    bool ok = false;
    position = CsvField(QStringView(outputFormat).sliced(at), 1).trimmed().toInt(&ok);
    return ok && position >= 0;
}
}  // namespace

QString FieldOf(QStringView line, int position, const QString& delimiter)
{
    if (delimiter.isEmpty() || !line.contains(delimiter) || position < 0)
        return {};
    const QList<QStringView> fields = line.split(delimiter);
    return position < fields.size() ? fields[position].toString() : QString();
}

bool SortQuotedata(QString& text, const QString& outputFormat, const AppState& state)
{
    ErrorScope err(QStringLiteral("ConvertBas.SortQuotedata"));
    err.step(10);
    int position = 0;
    if (!DatePosition(outputFormat, position))
        return err.fail(AppError::InvalidCall(QStringLiteral("no date column in the output format")));
    err.step(20);
    SortDates(text, state.strOutputDateFormat, state.bAddHeader ? 1 : 0, position, state.bAscendingDates,
              state.strDelimiter, state);
    if (text.startsWith(kCrLf))
        text.remove(0, 2);
    return !text.isEmpty();
}

void SortDates(QString& text, const QString& dateFormat, int headerLines, int position, bool ascending,
               const QString& delimiter, const AppState& state)
{
    RemoveEmptyLines(text, true, true);
    if (text.isEmpty() || delimiter.isEmpty())
        return;
    const QStringList lines = text.split(kCrLf);
    if (lines.size() <= headerLines)
        return;
    QStringList entries;
    QStringList keys;
    entries.reserve(lines.size());
    keys.reserve(lines.size());
    for (qsizetype i = headerLines; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!line.contains(delimiter)) {
            ShowNotification(state.sIncompatibleSortDelim1 + delimiter + state.sIncompatibleSortDelim2);
            return;
        }
        QString key;
        QString entry;
        // A header line met among the data (one appended file's header) is left out of the sort.
        qsizetype start = 0, length = 0;
        if (!ContainsCi(line, u"close") && FieldBounds(line, position, delimiter, start, length)) {
            key = Convert2YYYYMMDD(QStringView(line).sliced(start, length), dateFormat).trimmed();
            if (!key.isEmpty())
                entry = QString(line).replace(start, length, key);
        }
        entries << entry;
        keys << key;
    }
    if (!NeedsSorting(keys, ascending))
        return;

    QList<qsizetype> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
    });
    QStringList sorted;
    sorted.reserve(order.size());
    for (qsizetype index : order) {
        // Header lines met among the data and undated lines ("N/A") leave the text.
        if (!entries[index].isEmpty())
            sorted << entries[index];
    }
    ConvertBack2DateFormat(sorted, dateFormat, position, delimiter, state.strTaal);

    QString out = headerLines == 1 ? lines.first() + kCrLf : QString();
    out += sorted.join(kCrLf);
    out.replace(delimiter + u' ', delimiter);
    while (out.startsWith(kCrLf))
        out.remove(0, 2);
    text = std::move(out);
}

bool RemoveDoubles(QString& text, int position, const QString& delimiter)
{
    if (text.isEmpty() || !text.contains(kCrLf) || delimiter.isEmpty())
        return false;
    const QList<QStringView> lines = QStringView(text).split(kCrLf);
    // The date field of each line that has one; the last line of each date is the one kept.
    QList<QStringView> dates(lines.size());
    QHash<QStringView, qsizetype> lastOfDate;
    lastOfDate.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        int count = 0;
        CountDelimters(lines[i], delimiter, count);
        if (count < position || count == 0)
            continue;
        const QList<QStringView> fields = lines[i].split(delimiter);
        if (position >= fields.size() || fields[position].isEmpty())
            continue;
        dates[i] = fields[position];
        lastOfDate.insert(dates[i], i);
    }
    QString out;
    out.reserve(text.size());
    bool firstKept = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!dates[i].isNull() && lastOfDate.value(dates[i]) != i)
            continue;
        if (!firstKept)
            out += kCrLf;
        out += lines[i];
        firstKept = false;
    }
    qsizetype lead = 0;
    while (lead < out.size() && (out[lead] == u'\r' || out[lead] == u'\n'))
        ++lead;
    out.remove(0, lead);
    text = std::move(out);
    return true;
}
