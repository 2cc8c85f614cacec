#include "convert/MarketstackJson.h"

#include "app/AppState.h"
#include "convert/BlockAssembler.h"
#include "convert/QuoteText.h"
#include "convert/TextScan.h"

#include <QList>

#include <array>
#include <optional>

namespace {
const QString kMktStackColumns = QStringLiteral("Date,AdjOpen,AdjHigh,Low,AdjClose,AdjClose,Volume");

enum Label { Open, High, Low, Close, Volume, AdjOpen, AdjHigh, AdjLow, AdjClose, AdjVolume, Date, Last, MsLast, Count };
constexpr std::array<const char16_t*, Count> kLabels = {u"open",      u"high",     u"low",     u"close",
                                                        u"volume",    u"adj_open", u"adj_high", u"adj_low",
                                                        u"adj_close", u"adj_volume", u"date",   u"last",
                                                        u"marketstack_last"};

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
        const qsizetype start = m_pos;
        while (m_pos < m_s.size() && m_s[m_pos] != u'"') {
            m_pos += m_s[m_pos] == u'\\' ? 2 : 1;
        }
        if (m_pos >= m_s.size())
            return false;
        value = m_s.sliced(start, m_pos - start);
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
        const qsizetype start = m_pos;
        while (m_pos < m_s.size() && !QStringView(u",}] \t").contains(m_s[m_pos]))
            ++m_pos;
        value = m_s.sliced(start, m_pos - start);
        return !value.isEmpty();
    }

    // Walks the members of an object: member(label) is called with the reader placed at the
    // member's value and must read it.
    template <class F>
    bool object(F&& member)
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
    void skipSpace()
    {
        while (m_pos < m_s.size() && (m_s[m_pos] == u' ' || m_s[m_pos] == u'\t'))
            ++m_pos;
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

bool readRecord(JsonLine& json, Record& record)
{
    record.fill({});
    return json.object([&](QStringView label) {
        QStringView value;
        if (!json.value(value))
            return false;
        for (int k = 0; k < Count; ++k) {
            if (label == QStringView(kLabels[k]))
                record[k] = value;
        }
        return true;
    });
}

// One download record: "name,code,{...}". Calls onRecord for every complete record of its data
// array and returns the tag, or nothing when the line is no Marketstack answer. A record cut off
// by a truncated answer is not reported.
template <class F>
std::optional<QStringView> readAnswer(QStringView line, F&& onRecord)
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
    return value.isNull() || value.contains(u"null");
}

QStringView dateOf(const Record& record)
{
    const QStringView date = record[Date];
    const qsizetype t = date.indexOf(u'T');
    return t < 0 ? date : date.first(t);
}

QString endOfDayLine(const Record& r)
{
    const QString close = AdjustedOrPlain(r[AdjClose], r[Close]);
    QString out = dateOf(r).toString();
    for (const QString& value : {AdjustedOrPlain(r[AdjOpen], r[Open]), AdjustedOrPlain(r[AdjHigh], r[High]),
                                 AdjustedOrPlain(r[AdjLow], r[Low]), close, close,
                                 AdjustedOrPlain(r[AdjVolume], r[Volume])}) {
        out += u',';
        out += value;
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
    QString out;
    const QStringView value = isNull(adjusted) ? plain : adjusted;
    if (!value.isNull())
        AppendTrimmedDecimals(out, value);
    return out;
}

void ConvertMktStackFromJson(QString& text, const AppState& state)
{
    BlockAssembler out(state.bAllInOne, false, state.bAscendingDates);
    ForEachLine(text, [&](QStringView line) {
        QStringList lines;
        const auto tag = readAnswer(line, [&](const Record& record) {
            if (!record[Date].isNull())
                lines.append(endOfDayLine(record));
        });
        if (!tag)
            return;
        out.header(MakeMktStackHeader(*tag));
        for (QString& data : lines)
            out.data(std::move(data));
    });
    text = out.finish();
}

void ConvertMktStackToday(QString& text)
{
    text = PickLatestRecords(text);
}
