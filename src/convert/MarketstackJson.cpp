#include "convert/MarketstackJson.h"

#include "convert/BlockAssembler.h"
#include "convert/QuoteText.h"
#include "convert/TextScan.h"
#include "state/AppState.h"

#include <QList>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {
const QString kMktStackColumns = QStringLiteral("Date,AdjOpen,AdjHigh,Low,AdjClose,AdjClose,Volume");

enum Label { Open, High, Low, Close, Volume, AdjOpen, AdjHigh, AdjLow, AdjClose, AdjVolume, Date, Last, MsLast, Count };
constexpr std::array<const char16_t*, Count> kLabels = {
    u"open",    u"high",      u"low",        u"close", u"volume", u"adj_open",        u"adj_high",
    u"adj_low", u"adj_close", u"adj_volume", u"date",  u"last",   u"marketstack_last"};

// The members of one record that the conversion uses: the raw text of each value (a string
// without its quotes, a number as written, "null"); a missing member is a null view.
using Record = std::array<QStringView, Count>;

// A minimal reader for one line of JSON. It keeps number texts exactly as the provider wrote
// them ("73462203.0"), which a JSON library would not, and never recurses, so deep or broken
// input costs no stack. Every read returns false at the first thing that is not JSON.
class JsonLine {
public:
    explicit JsonLine(QStringView text, qsizetype pos) : m_s(text), m_pos(pos) {}

    bool atEnd()
    {
        skipSpace();
        return m_pos >= m_s.size();
    }

    bool take(char16_t c)
    {
        skipSpace();
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool peek(char16_t c)
    {
        skipSpace();
        return m_pos < m_s.size() && m_s[m_pos] == c;
    }

    bool string(QStringView& value)
    {
        if (!take(u'"'))
            return false;
        // Scanned in locals: a member would be read back from memory at every character.
        const char16_t* p = chars();
        const qsizetype n = m_s.size();
        const qsizetype start = m_pos;
        qsizetype pos = start;
        while (pos < n && p[pos] != u'"')
            pos += p[pos] == u'\\' ? 2 : 1;
        m_pos = pos;
        if (pos >= n)
            return false;
        value = m_s.sliced(start, pos - start);
        ++m_pos;
        return true;
    }

    // A scalar's text, or an object or array skipped whole (value left empty).
    bool value(QStringView& value)
    {
        skipSpace();
        if (m_pos >= m_s.size())
            return false;
        const QChar c = m_s[m_pos];
        if (c == u'"')
            return string(value);
        if (c == u'{' || c == u'[') {
            value = {};
            return skipNested();
        }
        const char16_t* p = chars();
        const qsizetype n = m_s.size();
        const qsizetype start = m_pos;
        qsizetype pos = start;
        for (; pos < n; ++pos) {
            const char16_t e = p[pos];
            if (e == u',' || e == u'}' || e == u']' || e == u' ' || e == u'\t')
                break;
        }
        m_pos = pos;
        value = m_s.sliced(start, pos - start);
        return !value.isEmpty();
    }

    // Walks the members of an object: member(label) is called with the reader placed at the
    // member's value and must read it.
    template <class F> bool object(F&& member)
    {
        if (!take(u'{'))
            return false;
        if (take(u'}'))
            return true;
        do {
            QStringView label;
            if (!string(label) || !take(u':') || !member(label))
                return false;
        } while (take(u','));
        return take(u'}');
    }

private:
    const char16_t* chars() const { return reinterpret_cast<const char16_t*>(m_s.data()); }

    void skipSpace()
    {
        const char16_t* p = chars();
        const qsizetype n = m_s.size();
        qsizetype pos = m_pos;
        while (pos < n && (p[pos] == u' ' || p[pos] == u'\t'))
            ++pos;
        m_pos = pos;
    }

    bool skipNested()
    {
        int depth = 0;
        while (m_pos < m_s.size()) {
            const QChar c = m_s[m_pos];
            if (c == u'"') {
                QStringView ignored;
                if (!string(ignored))
                    return false;
                continue;
            }
            if (c == u'{' || c == u'[')
                ++depth;
            else if (c == u'}' || c == u']')
                --depth;
            ++m_pos;
            if (depth == 0)
                return true;
        }
        return false;
    }

    QStringView m_s;
    qsizetype m_pos;
};

// The member a label names, or Count for one the conversion does not use. Labels are compared
// only with those of their length.
int LabelIndex(QStringView label)
{
    static const std::array<std::vector<int>, 17> byLength = [] {
        std::array<std::vector<int>, 17> table;
        for (int k = 0; k < Count; ++k)
            table[std::char_traits<char16_t>::length(kLabels[k])].push_back(k);
        return table;
    }();
    if (label.size() >= qsizetype(byLength.size()))
        return Count;
    for (int k : byLength[size_t(label.size())]) {
        if (std::equal(label.begin(), label.end(), kLabels[k]))
            return k;
    }
    return Count;
}

bool readRecord(JsonLine& json, Record& record)
{
    record.fill({});
    return json.object([&](QStringView label) {
        QStringView value;
        if (!json.value(value))
            return false;
        const int k = LabelIndex(label);
        if (k < Count)
            record[k] = value;
        return true;
    });
}

// One download record: "name,code,{...}". Calls onRecord for every complete record of its data
// array and returns the tag, or nothing when the line is no Marketstack answer. A record cut off
// by a truncated answer is not reported.
template <class F> std::optional<QStringView> readAnswer(QStringView line, F&& onRecord)
{
    const qsizetype comma1 = line.indexOf(u',');
    const qsizetype comma2 = comma1 < 0 ? -1 : line.indexOf(u',', comma1 + 1);
    if (comma2 < 0)
        return std::nullopt;
    JsonLine json(line, comma2 + 1);
    if (!json.peek(u'{'))
        return std::nullopt;
    bool haveData = false;
    json.object([&](QStringView label) {
        QStringView ignored;
        if (label != u"data" || !json.peek(u'['))
            return json.value(ignored);
        haveData = true;
        json.take(u'[');
        if (json.take(u']'))
            return true;
        do {
            Record record;
            if (!json.peek(u'{')) {
                if (!json.value(ignored))
                    return false;
            } else if (readRecord(json, record)) {
                onRecord(record);
            } else {
                return false;
            }
        } while (json.take(u','));
        return json.take(u']');
    });
    if (!haveData)
        return std::nullopt;
    return line.first(comma2);
}

bool isNull(QStringView value)
{
    if (value.isNull())
        return true;
    const char16_t* p = reinterpret_cast<const char16_t*>(value.data());
    for (qsizetype i = 0; i + 4 <= value.size(); ++i) {
        if (p[i] == u'n' && p[i + 1] == u'u' && p[i + 2] == u'l' && p[i + 3] == u'l')
            return true;
    }
    return false;
}

// The adjusted value unless it is missing or null, else the plain value; decimals trimmed.
char16_t* WriteAdjustedOrPlain(char16_t* out, QStringView adjusted, QStringView plain)
{
    const QStringView value = isNull(adjusted) ? plain : adjusted;
    return value.isNull() ? out : WriteTrimmedDecimals(out, value);
}

QStringView dateOf(const Record& record)
{
    const QStringView date = record[Date];
    const qsizetype t = date.indexOf(u'T');
    return t < 0 ? date : date.first(t);
}

// The standard line of a record, written in place; at most EndOfDayLineMax characters.
qsizetype EndOfDayLineMax(const Record& r)
{
    qsizetype size = 16;
    for (const QStringView& value : r)
        size += value.size() + 2;
    return size + r[AdjClose].size() + r[Close].size() + 4;
}

char16_t* WriteEndOfDayLine(char16_t* out, const Record& r)
{
    out = WriteText(out, dateOf(r));
    const std::pair<Label, Label> values[] = {{AdjOpen, Open},   {AdjHigh, High},   {AdjLow, Low},
                                              {AdjClose, Close}, {AdjClose, Close}, {AdjVolume, Volume}};
    for (const auto& [adjusted, plain] : values) {
        *out++ = u',';
        out = WriteAdjustedOrPlain(out, r[adjusted], r[plain]);
    }
    return out;
}

QString intradayLine(const Record& r)
{
    QStringView close = !isNull(r[Last]) ? r[Last] : !isNull(r[MsLast]) ? r[MsLast] : QStringView(u"0");
    QString out = dateOf(r).toString();
    for (QStringView value : {r[Open], r[High], r[Low], close, close}) {
        out += u',';
        if (!isNull(value))
            AppendTrimmedDecimals(out, value);
    }
    out += u',';
    out += isNull(r[Volume]) ? QStringView(u"0") : r[Volume];
    return out;
}

// Per code the header and the first record, in the provider's order (newest first), that has a
// close; a code without one contributes nothing.
QString PickLatestRecords(QStringView text)
{
    QString out;
    ForEachLine(text, [&](QStringView line) {
        QString picked;
        const auto tag = readAnswer(line, [&](const Record& record) {
            if (picked.isEmpty() && !record[Close].contains(u"null", Qt::CaseInsensitive))
                picked = intradayLine(record);
        });
        if (!tag || picked.isEmpty())
            return;
        if (!out.isEmpty())
            out += u"\r\n";
        out += MakeMktStackHeader(*tag);
        out += u"\r\n";
        out += picked;
    });
    return out;
}
}  // namespace

QString MakeMktStackHeader(QStringView tag)
{
    return tag.toString() + u',' + kMktStackColumns;
}

QString AdjustedOrPlain(QStringView adjusted, QStringView plain)
{
    QString out(adjusted.size() + plain.size() + 2, Qt::Uninitialized);
    char16_t* begin = reinterpret_cast<char16_t*>(out.data());
    out.truncate(WriteAdjustedOrPlain(begin, adjusted, plain) - begin);
    return out;
}

void ConvertMktStackFromJson(QString& text, const AppState& state)
{
    BlockAssembler out(state.bAllInOne, false, state.bAscendingDates, text.size());
    // An answer's lines are gathered in one reused string (its header comes first, and is known
    // only once the answer has been read), then written out.
    QString lines;
    std::vector<qsizetype> ends;
    ForEachLine(text, [&](QStringView line) {
        lines.resize(0);
        ends.clear();
        const auto tag = readAnswer(line, [&](const Record& record) {
            if (record[Date].isNull())
                return;
            const qsizetype used = lines.size();
            lines.resize(used + EndOfDayLineMax(record));
            char16_t* begin = reinterpret_cast<char16_t*>(lines.data());
            const qsizetype end = WriteEndOfDayLine(begin + used, record) - begin;
            lines.resize(end);
            ends.push_back(end);
        });
        if (!tag)
            return;
        out.header(MakeMktStackHeader(*tag));
        qsizetype start = 0;
        for (qsizetype end : ends) {
            const QStringView data = QStringView(lines).sliced(start, end - start);
            out.endData(WriteText(out.beginData(data.size()), data));
            start = end;
        }
    });
    text = out.finish();
}

void ConvertMktStackToday(QString& text)
{
    text = PickLatestRecords(text);
}
