#include "output/QuoteConversion.h"

#include "app/AppState.h"
#include "convert/Dates.h"
#include "convert/QuoteText.h"
#include "convert/TextScan.h"
#include "messages/Dialogs.h"
#include "messages/ErrorScope.h"
#include "output/DiskRW.h"
#include "output/FileArrangements.h"
#include "output/OutputFormat.h"
#include "output/OutputRun.h"

#include <QHash>

#include <optional>
#include <vector>

namespace {
const QString kMarker = QStringLiteral("Scheiding");
const QString kCrLf = QStringLiteral("\r\n");
const QString kInternalDate = QStringLiteral("YYYY-MM-DD");

struct DateEntry {
    std::optional<qint32> serial;
    QString converted;
    QString lines;       // grouped per date: this date's output lines
    int keptRank = -1;   // position in the order in which dates were first kept
    int lastStock = -1;  // the last stock that kept a line of this date
};

// Column names and "null" need a letter, and nothing below 'A' matches a letter in any case;
// quote lines are digits, signs and delimiters only.
bool HasLetter(QStringView line)
{
    for (const QChar c : line) {
        if (c.unicode() >= u'A')
            return true;
    }
    return false;
}

// One pass over the standard quote text. Every distinct date is looked up once per line and
// converted once per run; per-date grouping collects each date's lines as they come, so the
// whole conversion stays linear in the number of lines.
class HistConversion {
public:
    HistConversion(AppState& state, RunView& view) : m_state(state), m_view(view), m_pacer(view) {}

    bool run(const QString& standard, QString& converted);

private:
    bool convertLines(const QString& standard);
    void header(QStringView line);
    void dataLine(QStringView line);
    int dateIndex(QStringView date);
    void emitPerStockOrAll(const CsvFields& fields, const DateEntry& date);
    void emitPerDate(const CsvFields& fields, DateEntry& date);
    QString outputDate(const QString& date) const;
    bool groupPerDate(QString& converted);

    AppState& m_state;
    RunView& m_view;
    EventPacer m_pacer;
    ColumnMap m_map;
    bool m_perDate = false;

    QHash<QStringView, int> m_dateIndex;
    std::vector<DateEntry> m_dates;
    std::vector<int> m_keptOrder;

    QString m_name, m_code, m_outputCode;
    int m_stock = -1;
    bool m_firstLine = false;
    QString m_out;
};

bool HistConversion::run(const QString& standard, QString& converted)
{
    ErrorScope err(QStringLiteral("ConvertBas.ConvertHist"));
    err.step(8);
    if (!PrepareColumnMap(m_state.strShuffeledLineHist, m_map))
        return err.fail(AppError::InvalidCall(QStringLiteral("column map ") + m_state.strShuffeledLineHist));
    m_perDate = !m_state.bOneFilePerStock && !m_state.bAllInOne;
    err.step(10);
    const qsizetype lineCount = standard.count(u'\n') + 1;
    m_view.SetProgressRange(0, int(qMin<qsizetype>(lineCount, INT_MAX)));
    m_view.SetProgressValue(0);
    m_out.reserve(m_perDate ? 0 : standard.size());
    if (!convertLines(standard))
        return false;

    err.step(380);
    if (m_state.sStockNames.endsWith(u','))
        m_state.sStockNames.chop(1);
    if (m_state.sStockCodes.endsWith(u','))
        m_state.sStockCodes.chop(1);
    if (m_keptOrder.empty()) {
        ShowNotification(m_state.sNotDownloadedAnything);
        return false;
    }
    err.step(410);
    m_view.SetProgressRange(0, int(m_keptOrder.size()));
    m_view.SetProgressValue(0);
    if (m_perDate)
        return groupPerDate(converted);
    converted = std::move(m_out);
    return true;
}

bool HistConversion::convertLines(const QString& standard)
{
    qsizetype lineNumber = 0;
    bool stopped = false;
    ForEachLine(standard, [&](QStringView line) {
        if (stopped)
            return;
        if (!HasLetter(line))
            dataLine(line);
        else if (FindHeaderColumns(line, m_state.bAV) > 0)
            header(line);
        else if (!line.contains(u"null"))
            dataLine(line);
        ++lineNumber;
        if (m_pacer.poll()) {
            m_view.SetProgressValue(int(qMin<qsizetype>(lineNumber, INT_MAX)));
            stopped = m_state.bStop;
        }
    });
    if (stopped)
        return false;
    // A last stock without any kept line still has its (empty) block.
    if (m_firstLine && m_state.bOneFilePerStock)
        m_out += kMarker;
    return true;
}

void HistConversion::header(QStringView line)
{
    // The stock before this one kept no line: its block is empty.
    if (m_firstLine && m_state.bOneFilePerStock)
        m_out += kMarker;
    ReadStockHeader(line, m_name, m_code);
    m_state.sStockNames += m_name + u',';
    m_state.sStockCodes += m_code + u',';
    m_outputCode = OutputCode(m_code, m_state);
    ++m_stock;
    m_firstLine = true;
}

int HistConversion::dateIndex(QStringView date)
{
    const auto found = m_dateIndex.constFind(date);
    if (found != m_dateIndex.cend())
        return found.value();
    const int index = int(m_dates.size());
    DateEntry entry;
    entry.serial = QuoteDateSerial(date);
    m_dates.push_back(std::move(entry));
    m_dateIndex.insert(date, index);
    return index;
}

void HistConversion::dataLine(QStringView line)
{
    const CsvFields fields(line);
    const QStringView date = fields.field[0];
    const int index = dateIndex(date);
    DateEntry& entry = m_dates[size_t(index)];
    if (IsQuoteLineSkipped(entry.serial, entry.lastStock == m_stock, m_state))
        return;
    if (entry.keptRank < 0) {
        entry.keptRank = int(m_keptOrder.size());
        m_keptOrder.push_back(index);
        entry.converted = outputDate(date.toString());
    }
    entry.lastStock = m_stock;
    if (fields.count < 2)
        return;
    if (m_perDate)
        emitPerDate(fields, entry);
    else
        emitPerStockOrAll(fields, entry);
}

// Each line follows the one before it after CR LF; a stock's first line carries the marker in
// place of that CR LF, so splitting at the marker leaves no line end at the end of a block.
void HistConversion::emitPerStockOrAll(const CsvFields& fields, const DateEntry& date)
{
    const bool withMarker = m_firstLine && m_state.bOneFilePerStock;
    const qsizetype mark = m_out.size();
    if (withMarker)
        m_out += kMarker;
    else if (!m_out.isEmpty())
        m_out += kCrLf;
    const qsizetype before = m_out.size();
    BuildOutputLine(m_out, fields, date.converted, m_map, m_name, m_outputCode);
    if (withMarker)
        m_firstLine = false;
    else if (m_out.size() == before)
        m_out.truncate(mark);
}

void HistConversion::emitPerDate(const CsvFields& fields, DateEntry& date)
{
    const qsizetype mark = date.lines.size();
    if (!date.lines.isEmpty())
        date.lines += kCrLf;
    const qsizetype before = date.lines.size();
    BuildOutputLine(date.lines, fields, date.converted, m_map, m_name, m_outputCode);
    if (date.lines.size() == before)
        date.lines.truncate(mark);
}

QString HistConversion::outputDate(const QString& date) const
{
    if (m_state.strOutputDateFormat == kInternalDate)
        return date;
    QString result;
    if (!ConvertDatum(kInternalDate, m_state.strOutputDateFormat, date, result, m_state.strTaal))
        return date;
    return result;
}

bool HistConversion::groupPerDate(QString& converted)
{
    qsizetype size = 0;
    for (const DateEntry& entry : m_dates)
        size += entry.lines.size() + entry.converted.size() + kMarker.size() + 4;
    converted.clear();
    converted.reserve(size);
    for (size_t rank = 0; rank < m_keptOrder.size(); ++rank) {
        DateEntry& entry = m_dates[size_t(m_keptOrder[rank])];
        GatherDataSameDate(converted, entry.lines, entry.converted, m_state.bList);
        entry.lines = QString();
        if (m_pacer.poll()) {
            m_view.SetProgressValue(int(rank + 1));
            if (m_state.bStop)
                return false;
        }
    }
    return true;
}

// The converted text as its blocks; the text itself is released on the way.
QStringList TakeBlocks(QString& converted)
{
    QStringList blocks = converted.split(kMarker);
    converted = QString();
    return blocks;
}
}  // namespace

bool ConvertHist(AppState& state, RunView& view, const QString& standard, QString& converted)
{
    converted.clear();
    HistConversion conversion(state, view);
    return conversion.run(standard, converted);
}

void GatherDataSameDate(QString& gathered, const QString& dateLines, const QString& convertedDate, bool list)
{
    if (dateLines.isEmpty())
        return;
    if (!gathered.isEmpty())
        gathered += kCrLf;
    gathered += dateLines;
    if (list)
        gathered += kCrLf + convertedDate;
    gathered += kMarker;
}

void TrimBlockMarkers(QString& converted)
{
    qsizetype lead = 0;
    while (QStringView(converted).sliced(lead).startsWith(kCrLf))
        lead += 2;
    converted.remove(0, lead);
    if (converted.startsWith(kMarker))
        converted.remove(0, kMarker.size());
    RemoveEmptyLines(converted, true, true);
    if (converted.endsWith(kMarker))
        converted.chop(kMarker.size());
}

QString PrepareQuotesOfOneDate(QString& block, const QString& delimiter)
{
    QString date;
    const qsizetype at = block.lastIndexOf(kCrLf);
    if (at >= 0) {
        date = block.sliced(at + 2);
        block.truncate(at);
    }
    if (delimiter != u"," && block.contains(u','))
        block.replace(u',', delimiter);
    return date;
}

OutputResult Convert2TaFiles(AppState& state, RunView& view, const QString& tempFileName, const QString& runKind)
{
    OutputResult result;
    state.sStockNames.clear();
    state.sStockCodes.clear();
    view.SetActivity(state.sActivityRead);
    view.LetEventsRun();

    QString text;
    const bool read = ReadFileFromDisk(state.strTempPad + tempFileName, text);
    view.SetActivity(state.sActivityCo);
    if (!read || text.isEmpty() || !ConvertToStandardFormat(text, state))
        return result;
    RemoveEmptyLines(text, true, true);

    QString converted;
    const bool convertedOk = ConvertHist(state, view, text, converted);
    text = QString();
    if (!convertedOk)
        return result;
    TrimBlockMarkers(converted);
    if (converted.size() <= 9)
        return result;
    if (state.strDelimiter != u",")
        converted.replace(u',', state.strDelimiter);

    OutputRun run{state, view, {}};
    if (state.bOneFilePerStock)
        result.success = WriteOneFilePerStock(run, TakeBlocks(converted), state.sStockNames, state.sStockCodes);
    else if (state.bAllInOne)
        result.success = WriteAllInOneFile(run, std::move(converted));
    else
        result.success = WriteGroupedPerDate(run, TakeBlocks(converted), tempFileName, runKind);
    result.writtenFiles = run.writtenFiles;
    return result;
}
