#include "convert/QuoteSort.h"

#include "convert/Dates.h"
#include "convert/QuoteText.h"
#include "convert/TextScan.h"
#include "messages/Dialogs.h"
#include "messages/ErrorScope.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QHash>
#include <QList>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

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
    RemoveEmptyLines(text, true, true);
    SortDates(text, state.strOutputDateFormat, state.bAddHeader ? 1 : 0, position, state.bAscendingDates,
              state.strDelimiter, state);
    if (text.startsWith(kCrLf))
        text.remove(0, 2);
    return !text.isEmpty();
}

namespace {
// The lines of a text split at CR LF, empty ones included, as views.
QList<QStringView> SplitCrLf(QStringView text)
{
    QList<QStringView> lines;
    lines.reserve(text.size() / 32 + 1);
    const char16_t* p = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype cr = text.indexOf(u'\r');
    while (cr >= 0) {
        if (cr + 1 < n && p[cr + 1] == u'\n') {
            lines.append(text.sliced(start, cr - start));
            start = cr + 2;
            cr = start < n ? text.indexOf(u'\r', start) : -1;
        } else {
            cr = text.indexOf(u'\r', cr + 1);
        }
    }
    lines.append(text.sliced(start));
    return lines;
}

// One data line on its way through the sort: where its date field lies and its sort key.
struct SortEntry {
    qint64 number;    // the key's leading digits, for the order check and the plain-key sort
    qsizetype line;   // index into the lines
    qsizetype start;  // the date field in the line
    qsizetype length;
    qsizetype keyAt;  // the key in the key pool; length 0 for a line that leaves the text
    qsizetype keyLength;
    bool plain;  // an eight-digit key
};

void KeyDate(QStringView date, const DateKeyReader& reader, const QString& dateFormat, LineKey& key)
{
    if (reader.read(date, key.digits)) {
        key.plain = true;
        for (char16_t c : key.digits)
            key.number = key.number * 10 + (c - u'0');
    } else {
        key.general = Convert2YYYYMMDD(date, dateFormat).trimmed();
        key.number = KeyNumber(key.general);
    }
}

enum class Order {
    Kept,         // the data lines are in order (or there are none)
    Broken,       // they need sorting
    Undelimited,  // a line without the delimiter: the text cannot be sorted
};

// The end of the line that begins at `start`: its CR LF, or the end of the text.
qsizetype LineEnd(QStringView text, qsizetype start)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = FindLineEnd(p, start, n); i < n; i = FindLineEnd(p, i + 1, n)) {
        if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n')
            return i;
    }
    return n;
}

// Data already in order, as downloads mostly are, is only checked: the lines after the header are
// walked once, each date read where it stands, and no key is kept.
Order CheckOrder(QStringView text, int headerLines, int position, const QString& delimiter, const DateKeyReader& reader,
                 const QString& dateFormat, bool ascending)
{
    qint64 previous = 0;
    qsizetype start = 0;
    for (qsizetype i = 0;; ++i) {
        const qsizetype end = LineEnd(text, start);
        if (i >= headerLines) {
            const QStringView line = text.sliced(start, end - start);
            const LineKey key = KeyLine(line, position, delimiter, reader, dateFormat);
            // A date field found after the first holds the delimiter before it: no need to look again.
            if (!(key.keyed && position > 0) && !ContainsDelimiter(line, delimiter))
                return Order::Undelimited;
            if (i > headerLines && (ascending ? key.number < previous : key.number > previous))
                return Order::Broken;
            previous = key.number;
        }
        if (end == text.size())
            return Order::Kept;
        start = end + 2;
    }
}
}  // namespace

bool ContainsDelimiter(QStringView line, QStringView delimiter)
{
    return delimiter.size() == 1 ? line.contains(delimiter[0]) : line.contains(delimiter);
}

LineKey KeyLine(QStringView line, int position, const QString& delimiter, const DateKeyReader& reader,
                const QString& dateFormat)
{
    LineKey key;
    if (ContainsCi(line, u"close") || !FieldBounds(line, position, delimiter, key.start, key.length))
        return key;
    key.keyed = true;
    KeyDate(line.sliced(key.start, key.length), reader, dateFormat, key);
    return key;
}

std::optional<qint64> DateOrderNumber(QStringView date, const DateKeyReader& reader, const QString& dateFormat)
{
    if (ContainsCi(date, u"close"))
        return std::nullopt;
    LineKey key;
    KeyDate(date, reader, dateFormat, key);
    return key.number;
}

void SortDates(QString& text, const QString& dateFormat, int headerLines, int position, bool ascending,
               const QString& delimiter, const AppState& state)
{
    if (text.isEmpty() || delimiter.isEmpty())
        return;
    const DateKeyReader reader(dateFormat);
    switch (CheckOrder(text, headerLines, position, delimiter, reader, dateFormat, ascending)) {
    case Order::Kept:
        return;
    case Order::Undelimited:
        ShowNotification(state.text(TextId::UnsortableDelimiter) + delimiter
                         + state.text(TextId::UnsortableDelimiterEnd));
        return;
    case Order::Broken:
        break;
    }
    const QList<QStringView> lines = SplitCrLf(text);

    // Each line is keyed once; keys live in one pool.
    QString keyPool;
    keyPool.reserve((lines.size() - headerLines) * 8);
    std::vector<SortEntry> entries;
    entries.reserve(lines.size() - headerLines);
    bool allPlain = true;
    for (qsizetype i = headerLines; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        if (!ContainsDelimiter(line, delimiter)) {
            ShowNotification(state.text(TextId::UnsortableDelimiter) + delimiter
                             + state.text(TextId::UnsortableDelimiterEnd));
            return;
        }
        const LineKey key = KeyLine(line, position, delimiter, reader, dateFormat);
        SortEntry entry{key.number, i, key.start, key.length, keyPool.size(), 0, key.plain};
        if (key.plain) {
            keyPool.append(reinterpret_cast<const QChar*>(key.digits), 8);
            entry.keyLength = 8;
        } else if (key.keyed) {
            keyPool += key.general;
            entry.keyLength = key.general.size();
            allPlain = allPlain && key.general.isEmpty();
        }
        entries.push_back(entry);
    }

    // Header lines met among the data and undated lines ("N/A") leave the text; leaving them out
    // of the stable sort does not change the order of the others.
    std::erase_if(entries, [](const SortEntry& e) { return e.keyLength == 0; });
    const QStringView pool(keyPool);
    const auto keyOf = [&](const SortEntry& e) { return pool.sliced(e.keyAt, e.keyLength); };
    if (allPlain) {
        // Eight-digit keys order as their numbers do.
        std::stable_sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
            return ascending ? a.number < b.number : b.number < a.number;
        });
    } else {
        std::stable_sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
            return ascending ? keyOf(a) < keyOf(b) : keyOf(b) < keyOf(a);
        });
    }

    // Each kept line with its key in place of the date, the key written back in the output format.
    const SortedLineWriter sortedLine(dateFormat, position, delimiter, state.strTaal);
    QString out;
    out.reserve(text.size() + entries.size() * (sortedLine.maxDateLength() + 2) + 2);
    if (headerLines == 1) {
        out += lines.first();
        out += kCrLf;
    }
    bool first = true;
    for (const SortEntry& e : entries) {
        if (!first)
            out += kCrLf;
        first = false;
        sortedLine.append(out, lines[e.line], e.start, e.length, keyOf(e), e.plain);
    }
    RemoveBlanksAfterDelimiter(out, delimiter);
    qsizetype lead = 0;
    while (out.size() >= lead + 2 && out[lead] == u'\r' && out[lead + 1] == u'\n')
        lead += 2;
    out.remove(0, lead);
    text = std::move(out);
}

SortedLineWriter::SortedLineWriter(const QString& dateFormat, int position, const QString& delimiter,
                                   const QString& taal)
    : m_writer(dateFormat, taal), m_dateFormat(dateFormat), m_position(position), m_delimiter(delimiter), m_taal(taal)
{
}

void SortedLineWriter::append(QString& out, QStringView line, qsizetype start, qsizetype length, QStringView key,
                              bool plain) const
{
    const QStringView rest = line.sliced(start + length);
    // The written-back date field is found anew in the keyed line: a key that holds the
    // delimiter (or forms one with what follows) cuts it short, which the general routine handles.
    bool clean = plain;
    if (clean && m_delimiter.size() == 1)
        clean = !key.contains(m_delimiter[0]);
    else if (clean)
        clean = !(key.toString() + rest.first(std::min(rest.size(), m_delimiter.size() - 1)).toString())
                     .contains(m_delimiter);
    if (clean) {
        QVarLengthArray<char16_t, 64> date(m_writer.maxLength());
        out += line.first(start);
        out.append(reinterpret_cast<const QChar*>(date.data()),
                   m_writer.write(reinterpret_cast<const char16_t*>(key.data()), date.data()));
        out += rest;
    } else {
        QStringList one{line.first(start).toString() + key.toString() + rest.toString()};
        ConvertBack2DateFormat(one, m_dateFormat, m_position, m_delimiter, m_taal);
        out += one.first();
    }
}

void RemoveBlanksAfterDelimiter(QString& text, const QString& delimiter)
{
    // Most texts have none: look for one before the replacement scans the whole text.
    const QString blankAfter = delimiter + u' ';
    for (qsizetype space = text.indexOf(u' ', delimiter.size()); space >= 0; space = text.indexOf(u' ', space + 1)) {
        if (QStringView(text).sliced(space - delimiter.size(), delimiter.size()) == delimiter) {
            text.replace(blankAfter, delimiter);
            return;
        }
    }
}

QStringView DoublesDate(QStringView line, int position, const QString& delimiter)
{
    if (delimiter.size() == 1) {
        qsizetype start = 0, length = 0;
        if (position >= 0 && line.contains(delimiter[0]) && FieldBounds(line, position, delimiter, start, length))
            return line.sliced(start, length);
        return {};
    }
    // A longer delimiter is counted with overlaps but split without: keep both readings.
    int count = 0;
    CountDelimters(line, delimiter, count);
    if (count >= position && count > 0 && position >= 0) {
        const QList<QStringView> fields = line.split(delimiter);
        if (position < fields.size())
            return fields[position];
    }
    return {};
}

bool RemoveDoubles(QString& text, int position, const QString& delimiter)
{
    if (text.isEmpty() || !text.contains(kCrLf) || delimiter.isEmpty())
        return false;
    const QList<QStringView> lines = SplitCrLf(text);
    const qsizetype n = lines.size();
    // The date field of each line that has one: its slot in an open-addressing table of dates,
    // which holds the last line of each date, the one kept.
    qsizetype capacity = 16;
    while (capacity < 2 * n)
        capacity *= 2;
    std::vector<qsizetype> lastOfSlot(size_t(capacity), -1);
    std::vector<QStringView> dateOfSlot(static_cast<size_t>(capacity));
    std::vector<qsizetype> slotOfLine(size_t(n), -1);
    const auto hashOf = [](QStringView v) {
        size_t h = 1469598103934665603ULL;
        for (QChar c : v)
            h = (h ^ c.unicode()) * 1099511628211ULL;
        return h ^ (h >> 29);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QStringView date = DoublesDate(lines[i], position, delimiter);
        if (date.isEmpty())
            continue;
        size_t slot = hashOf(date) & size_t(capacity - 1);
        while (lastOfSlot[slot] >= 0 && dateOfSlot[slot] != date)
            slot = (slot + 1) & size_t(capacity - 1);
        lastOfSlot[slot] = i;
        dateOfSlot[slot] = date;
        slotOfLine[i] = qsizetype(slot);
    }
    QString out;
    out.reserve(text.size());
    bool firstKept = true;
    for (qsizetype i = 0; i < n; ++i) {
        if (slotOfLine[i] >= 0 && lastOfSlot[slotOfLine[i]] != i)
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
