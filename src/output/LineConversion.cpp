#include "output/LineConversion.h"

#include "convert/Dates.h"
#include "convert/QuoteText.h"
#include "convert/SourceConverters.h"
#include "messages/Dialogs.h"
#include "messages/ErrorScope.h"
#include "output/OutputRun.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {
const QString kInternalDate = QStringLiteral("YYYY-MM-DD");

template <typename Span> void KeepSpan(Span& span, qint32 day)
{
    span.first = span.lines == 0 ? day : std::min(span.first, day);
    span.last = span.lines == 0 ? day : std::max(span.last, day);
    ++span.lines;
}

// A quote line needs its four prices: an empty row, or a record with the open alone, is none.
bool LacksPrice(const CsvFields& fields)
{
    return fields.count < 5 || fields.field[1].isEmpty() || fields.field[2].isEmpty() || fields.field[3].isEmpty()
           || fields.field[4].isEmpty();
}
}  // namespace

LineConversion::LineConversion(OutputRun& run, const AppState& settings, const QString& downloadName)
    : m_run(run), m_state(run.state), m_settings(settings),
      m_arrangement(MakeArrangement(run, settings, m_soFar, downloadName))
{
}

bool LineConversion::start(qsizetype downloadSize)
{
    ErrorScope err(QStringLiteral("ConvertBas.ConvertHist"));
    err.step(8);
    if (!PrepareColumnMap(m_state.strShuffeledLineHist, m_map))
        return err.fail(AppError::InvalidCall(QStringLiteral("column map ") + m_state.strShuffeledLineHist));
    m_map.constantText = OutputText(m_map.constantText, m_settings.strDelimiter);
    m_arrangement->start(m_map, downloadSize);
    m_run.view.SetProgressRange(0, 1000);
    m_run.view.SetProgressValue(0);
    return true;
}

void LineConversion::convertLines(QStringView standard, const std::atomic_bool& cancel)
{
    bool stopped = false;
    quint32 lines = 0;
    const bool timestampHeaders = HasTimestampHeaders(m_settings);
    ForEachCsvLine(standard, [&](QStringView line, const CsvFields& fields, bool high) {
        if (stopped)
            return;
        // Column names and "null" need a letter, and nothing below 'A' matches a letter in any
        // case; quote lines are digits, signs and delimiters only.
        if (!high)
            dataLine(fields, false);
        else if (FindHeaderColumns(line, timestampHeaders) > 0)
            header(line);
        else if (!line.contains(u"null"))
            dataLine(fields, true);
        if ((++lines & 255) == 0)
            stopped = cancel.load(std::memory_order_relaxed);
    });
}

void LineConversion::write(int progress)
{
    m_run.view.SetProgressValue(progress);
    m_arrangement->write();
}

bool LineConversion::finish()
{
    if (m_soFar.keptOrder.empty()) {
        ShowNotification(m_state.text(TextId::NoQuotesInDownload));
        return false;
    }
    return m_arrangement->finish();
}

void LineConversion::publish()
{
    m_state.outcome.undatedRows += std::exchange(m_undatedRows, 0);
}

void LineConversion::recordCodesWithoutQuotes(const QStringList& downloaded, bool stopped)
{
    QSet<QString> recorded;
    for (const MissingCode& missing : std::as_const(m_state.outcome.missing))
        recorded.insert(StockTag(missing.name, missing.code));
    const QString reason = stopped ? QStringLiteral("stopped before its file was written")
                                   : QStringLiteral("no quotes in the answer for the dates asked");
    const CodeOutcome outcome = stopped ? CodeOutcome::NotSaved : CodeOutcome::NoQuotes;
    for (const QString& tag : downloaded) {
        const bool done = stopped ? m_run.writtenStocks.contains(tag) : m_keptStocks.contains(tag);
        if (done || recorded.contains(tag))
            continue;
        recorded.insert(tag);
        RecordMissingCode(m_state, MissingTag(tag, reason, outcome), u' ' + reason);
    }
}

void LineConversion::recordWrittenCodes()
{
    QSet<QString> done;
    for (const MissingCode& missing : std::as_const(m_state.outcome.missing))
        done.insert(StockTag(missing.name, missing.code));
    // The files that hold every stock: the one file, or the folder of the files per date.
    const QString sharedFile = m_run.writtenFiles.size() == 1 || m_run.writtenFiles.isEmpty()
                                   ? m_run.writtenFiles.value(0)
                                   : QFileInfo(m_run.writtenFiles.first()).absolutePath();
    for (size_t i = 0; i < m_spans.size(); ++i) {
        const KeptSpan& span = m_spans[i];
        const QString name = m_soFar.names.value(qsizetype(i));
        const QString code = m_soFar.codes.value(qsizetype(i));
        const QString tag = StockTag(name, code);
        if (span.lines == 0 || done.contains(tag))
            continue;
        const auto own = m_run.writtenStocks.constFind(tag);
        const bool perStock = m_settings.bOneFilePerStock;
        if (perStock ? own == m_run.writtenStocks.cend() : sharedFile.isEmpty())
            continue;
        done.insert(tag);
        WrittenCode written{
            code,      name, CodeOutcome::Written, span.lines, DateOfNumber(span.first), DateOfNumber(span.last),
            sharedFile};
        if (perStock) {
            written.file = own->path;
            written.outcome = own->appended ? CodeOutcome::Appended : CodeOutcome::Written;
        }
        m_state.outcome.writtenCodes.append(written);
    }
}

void LineConversion::header(QStringView line)
{
    ReadStockHeader(line, m_name, m_code);
    m_soFar.names << m_name;
    m_soFar.codes << m_code;
    // From here on the name as the lines write it; file names take it from the names met.
    m_name = OutputText(m_name, m_settings.strDelimiter);
    m_outputCode = OutputCode(m_code, m_settings);
    m_stockKept = false;
    ++m_stock;
    m_spans.emplace_back();
    m_previousDate = -1;
    m_arrangement->stockBegins(m_name, m_outputCode);
}

int LineConversion::dateIndex(QStringView date)
{
    std::vector<QuoteDate>& dates = m_soFar.dates;
    const int guess = m_previousDate < 0 ? m_firstDate : m_following[size_t(m_previousDate)];
    int index = guess;
    if (guess < 0 || dates[size_t(guess)].text != date) {
        const auto found = m_dateIndex.constFind(date);
        if (found != m_dateIndex.cend()) {
            index = found.value();
        } else {
            index = int(dates.size());
            QuoteDate entry;
            entry.text = date.toString();
            entry.serial = QuoteDateSerial(date);
            dates.push_back(std::move(entry));
            m_following.push_back(-1);
            m_dateIndex.insert(QStringView(dates.back().text), index);
        }
        (m_previousDate < 0 ? m_firstDate : m_following[size_t(m_previousDate)]) = index;
    }
    m_previousDate = index;
    return index;
}

void LineConversion::dataLine(const CsvFields& fields, bool letters)
{
    const int index = dateIndex(fields.field[0]);
    QuoteDate& date = m_soFar.dates[size_t(index)];
    if (!date.serial) {
        ++m_undatedRows;  // no date, or one no calendar has
        return;
    }
    if (IsQuoteLineSkipped(date.serial, date.lastStock == m_stock, m_settings))
        return;
    if (!date.kept) {
        date.kept = true;
        m_soFar.keptOrder.push_back(index);
        date.iso = QuoteDatePart(date.text).toString();
        date.converted = outputDate(date.iso);
    }
    date.lastStock = m_stock;
    if (fields.count < 2 || LacksPrice(fields))
        return;
    if (!m_stockKept) {
        m_stockKept = true;
        m_keptStocks.insert(StockTag(m_name, m_code));
    }
    if (m_stock >= 0)
        KeepSpan(m_spans[size_t(m_stock)], *date.serial);
    m_arrangement->add({fields, date, index, letters, m_map, m_name, m_outputCode});
}

QString LineConversion::outputDate(const QString& date) const
{
    if (m_settings.strOutputDateFormat == kInternalDate)
        return date;
    QString result;
    if (!ConvertDatum(kInternalDate, m_settings.strOutputDateFormat, date, result, m_settings.strTaal))
        return date;
    return result;
}
