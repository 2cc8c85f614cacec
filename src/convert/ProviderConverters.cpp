#include "convert/ProviderConverters.h"

#include "convert/BlockAssembler.h"
#include "convert/Dates.h"
#include "convert/QuoteText.h"
#include "convert/TextScan.h"
#include "state/AppState.h"

#include <QDate>
#include <QList>

#include <algorithm>

namespace {
const QString kTiingoHeader = QStringLiteral("Date,AdjOpen,AdjHigh,AdjLow,AdjClose,AdjClose,AdjVolume");
const QString kEodHdLiveColumns =
    QStringLiteral("timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p");
const QString kEodHdStandardColumns = QStringLiteral("date,open,high,low,close,close,volume");
const QString kEodHdLiveHeader = QStringLiteral("code,") + kEodHdLiveColumns;

QList<QStringView> splitFields(QStringView line)
{
    return line.split(u',');
}

// The provider column that holds the volume, from a header "name,code,timestamp,open,...".
// The adjusted daily series puts adjusted_close sixth and the volume seventh.
int VolumeColumn(QStringView header)
{
    const QList<QStringView> fields = splitFields(header);
    for (qsizetype k = 2; k < fields.size(); ++k) {
        if (fields[k].compare(u"volume", Qt::CaseInsensitive) == 0)
            return int(k - 2);
    }
    return 5;
}

// Alpha Vantage answers latest quotes as a series, newest bar first. A user asking for the
// latest quote wants one line per code: the newest day's bars merged into a daily bar.
class NewestDayBar {
public:
    void add(QString standardLine) { m_lines.append(std::move(standardLine)); }

    QString take()
    {
        if (m_lines.isEmpty())
            return {};
        QStringView newest;
        for (const QString& line : m_lines)
            newest = std::max(newest, CsvField(line, 0));
        QList<QList<QStringView>> bars;  // newest first
        for (const QString& line : m_lines) {
            if (CsvField(line, 0) == newest)
                bars.append(splitFields(line));
        }
        // Open of the day's first bar, close of its last; bars are newest first.
        const QStringView values[] = {newest,          bars.last()[1], extreme(bars, 2, true), extreme(bars, 3, false),
                                      bars.first()[4], bars.first()[4]};
        QString out;
        for (QStringView value : values) {
            out += value;
            out += u',';
        }
        out += volumeSum(bars);
        m_lines.clear();
        return out;
    }

private:
    static QStringView extreme(const QList<QList<QStringView>>& bars, int field, bool highest)
    {
        QStringView best = bars.first()[field];
        double bestValue = 0;
        bool haveBest = false;
        for (const QList<QStringView>& bar : bars) {
            bool ok = false;
            const double value = bar[field].toDouble(&ok);
            if (ok && (!haveBest || (highest ? value > bestValue : value < bestValue))) {
                best = bar[field];
                bestValue = value;
                haveBest = true;
            }
        }
        return best;
    }

    static QString volumeSum(const QList<QList<QStringView>>& bars)
    {
        qint64 sum = 0;
        bool any = false;
        for (const QList<QStringView>& bar : bars) {
            bool ok = false;
            const qint64 volume = bar[6].toLongLong(&ok);
            if (ok) {
                sum += volume;
                any = true;
            }
        }
        return any ? QString::number(sum) : bars.first()[6].toString();
    }

    QStringList m_lines;
};

// A whole number as the provider writes it; false for anything else.
bool ReadWholeNumber(QStringView text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}
}  // namespace

bool KeepLine(QStringView line, const AppState& state)
{
    if (line.contains(u"timestamp,open"))
        return true;
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0)
        return false;
    const QList<QStringView> parts = line.first(comma).split(u'-');
    if (parts.size() < 3)
        return false;
    QStringView dayPart = parts[2];
    if (dayPart.size() > 10 && dayPart.contains(u' '))
        dayPart = dayPart.first(dayPart.indexOf(u' '));
    int year = 0, month = 0, day = 0;
    // A line whose date cannot be read has no place in the output; it is dropped quietly.
    if (!ReadWholeNumber(parts[0], year) || !ReadWholeNumber(parts[1], month) || !ReadWholeNumber(dayPart, day))
        return false;
    if (year < 1 || year > 9999 || month < -120000 || month > 120000 || day < -4000000 || day > 4000000)
        return false;
    // Month and day roll over as a date serial does: month 13 is January of the next year.
    const qint32 serial = DayNumber(DateSerial(year, month, day));
    if (serial > state.lEndDate)
        return false;
    return serial >= state.lStartDate || state.bVandaag;
}

void ConvertAV(QString& text, const AppState& state)
{
    BlockAssembler out(state.bAllInOne, false, state.bAscendingDates, std::move(text));
    NewestDayBar latest;
    const auto flushLatest = [&] {
        if (state.bVandaag)
            out.data(latest.take());
    };
    int volumeColumn = 5;
    bool first = true;
    ForEachLine(out.source(), [&](QStringView line) {
        out.consumed(line);
        if (!first && !KeepLine(line, state))
            return;
        if (first || line.contains(u"timestamp,open")) {
            // The line is read whole before anything is written over it.
            const QString header = line.toString();
            volumeColumn = VolumeColumn(line);
            flushLatest();
            out.header(header);
        } else {
            if (state.bVandaag)
                latest.add(NormalizeLine(line, true, volumeColumn));
            else
                out.endData(WriteNormalizedLine(out.beginData(NormalizedLineMax(line, volumeColumn)), line, false,
                                                volumeColumn));
        }
        first = false;
    });
    flushLatest();
    text = out.finish();
}

TiingoColumns GetTiingoColumns(bool vandaag)
{
    if (vandaag)
        return {8, 6, 5, 9, 11, 16};
    return {0, 6, 7, 8, 9, 10};
}

QString MakeTiingoHeader(QStringView line)
{
    return CsvField(line, 0).toString() + u',' + CsvField(line, 1).toString() + u',' + kTiingoHeader;
}

namespace {
// IEX answers leave last and lastSaleTimestamp empty without an IEX entitlement or outside
// market hours; tngoLast and timestamp are always filled.
constexpr int kIexTimestamp = 14;
constexpr int kIexTngoLast = 15;

QStringView TiingoValue(const CsvFields& fields, int column, int fallback, bool vandaag)
{
    const QStringView value = fields.field[column];
    if (vandaag && value.isEmpty() && fallback < fields.count)
        return fields.field[fallback];
    return value;
}

// A Tiingo header line holds the column name "date" (daily) or "askPrice" (IEX).
bool IsTiingoHeader(QStringView line, const CsvFields& fields)
{
    if (fields.count > CsvFields::kKept)
        return ContainsCi(line, u",date,") || ContainsCi(line, u",askprice,");
    for (qsizetype k = 1; k + 1 < fields.count; ++k) {
        const QStringView f = fields.field[k];
        // Numbers, the fields of data lines, never begin with a letter.
        if (f.isEmpty() || (f[0].unicode() | 0x20) < u'a' || (f[0].unicode() | 0x20) > u'z')
            continue;
        if ((f.size() == 4 && ContainsCi(f, u"date")) || (f.size() == 8 && ContainsCi(f, u"askprice")))
            return true;
    }
    return false;
}

char16_t* WriteTiingoDataLine(char16_t* out, const CsvFields& fields, const TiingoColumns& col, bool vandaag)
{
    const int needed = std::max({col.date, col.open, col.high, col.low, col.close, col.volume});
    // A line cut short (a truncated answer) has no reliable values: an empty line the output skips.
    if (fields.count < 7 || fields.count <= needed)
        return std::fill_n(out, 6, u',');
    QStringView date = TiingoValue(fields, col.date, kIexTimestamp, vandaag);
    if (vandaag && date.contains(u'T'))
        date = date.first(date.indexOf(u'T'));
    const QStringView close = TiingoValue(fields, col.close, kIexTngoLast, vandaag);
    out = WriteText(out, date);
    for (QStringView value : {fields.field[col.open], fields.field[col.high], fields.field[col.low], close, close}) {
        *out++ = u',';
        out = WriteTrimmedDecimals(out, value);
    }
    *out++ = u',';
    return WriteText(out, fields.field[col.volume]);
}
}  // namespace

bool BeginsAvAnswer(QStringView line)
{
    return line.contains(u"timestamp,open");
}

bool BeginsTiingoAnswer(QStringView line)
{
    // The header's column names need letters; quote lines have none.
    return ContainsAtOrAbove<u'A'>(line) && IsTiingoHeader(line, CsvFields(line));
}

bool BeginsMktDataAnswer(QStringView line)
{
    return ContainsCi(line, u",date,open,");
}

bool BeginsEodHdLiveHeader(QStringView line)
{
    return ContainsCi(line, u",open,");
}

void ConvertTiingo(QString& text, const AppState& state)
{
    const TiingoColumns columns = GetTiingoColumns(state.bVandaag);
    BlockAssembler out(state.bAllInOne, true, state.bAscendingDates, std::move(text));
    bool first = true;
    ForEachCsvLine(out.source(), [&](QStringView line, const CsvFields& fields, bool high) {
        out.consumed(line);
        // A header needs letters; quote lines are digits, signs and commas (nothing from 'A' up).
        if (first || (high && IsTiingoHeader(line, fields)))
            out.header(MakeTiingoHeader(line));
        else
            out.endData(WriteTiingoDataLine(out.beginData(NormalizedLineMax(line)), fields, columns, state.bVandaag));
        first = false;
    });
    text = out.finish();
}

void ConvertMktData(QString& text, const AppState& state)
{
    BlockAssembler out(state.bAllInOne, true, state.bAscendingDates, std::move(text));
    bool first = true;
    ForEachLine(out.source(), [&](QStringView line) {
        out.consumed(line);
        if (first) {
            out.header(line.toString().replace(QStringLiteral(",Close,Volume"), QStringLiteral(",Close,Close,Volume")));
        } else if (ContainsCi(line, u",date,open,")) {
            out.header(line.toString());
        } else {
            // Market Data dates every candle with a timestamp ("2024-01-02 00:00:00 -05:00") in
            // historical answers too: the date is the part before the first blank.
            out.endData(WriteNormalizedLine(out.beginData(NormalizedLineMax(line)), line, true));
        }
        first = false;
    });
    text = out.finish();
}

QDateTime UnixToDate(qint64 seconds)
{
    // Only the years 1 to 9999 have a date; anything else (a garbled number) has none.
    if (seconds < -62135596800LL || seconds > 253402300799LL)
        return {};
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

QString EodHdLiveLine(QStringView line)
{
    const QList<QStringView> fields = splitFields(line);
    if (fields.size() < 8)
        return {};
    bool ok = false;
    const qint64 seconds = fields[1].trimmed().toLongLong(&ok);
    const QDate date = ok ? UnixToDate(seconds).date() : QDate();
    if (!date.isValid())
        return {};
    QString out = date.toString(u"yyyy-MM-dd");
    for (QStringView value : {fields[3], fields[4], fields[5], fields[6], fields[6]}) {
        out += u',';
        AppendTrimmedDecimals(out, value);
    }
    out += u',';
    out += fields[7];
    return out;
}

void ConvertEODHDLive(QString& text, const AppState& state)
{
    BlockAssembler out(state.bAllInOne, true, state.bAscendingDates);
    bool first = true;
    ForEachLine(text, [&](QStringView line) {
        if (first)
            out.header(line.toString().replace(kEodHdLiveColumns, kEodHdStandardColumns));
        else if (BeginsEodHdLiveHeader(line))
            out.header(line.toString().replace(kEodHdLiveHeader, kEodHdStandardColumns));
        else
            out.data(EodHdLiveLine(line));
        first = false;
    });
    text = out.finish();
}
