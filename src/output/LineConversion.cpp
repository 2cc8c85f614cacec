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
#include <charconv>
#include <utility>

namespace {
const QString kInternalDate = QStringLiteral("YYYY-MM-DD");
const QDate kDayZero(1899, 12, 30);

// A number of the standard quote text the long way: any form std::from_chars reads.
std::optional<double> ParsedNumber(QStringView text)
{
    char digits[48];
    if (text.size() >= qsizetype(sizeof digits))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() > 127)
            return std::nullopt;
        digits[i] = char(text[i].unicode());
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits, digits + text.size(), value);
    if (error != std::errc() || end != digits + text.size())
        return std::nullopt;
    return value;
}

// A number of the standard quote text; none for an empty field or one that is no number. It is
// read for every price of every line, so the usual shape ("-123.4567", at most 18 digits) is read
// here as whole digits and a power of ten, close enough for the checks; the rest the long way.
std::optional<double> Number(QStringView text)
{
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                       1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    if (text.isEmpty())
        return std::nullopt;
    const bool negative = text.front() == u'-';
    quint64 whole = 0;
    int digits = 0;
    int decimals = -1;  // none yet: no decimal point
    for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.' && decimals < 0) {
            decimals = 0;
        } else if (c >= u'0' && c <= u'9' && digits < 18) {
            whole = whole * 10 + (c - u'0');
            ++digits;
            decimals += decimals >= 0 ? 1 : 0;
        } else {
            return ParsedNumber(text);
        }
    }
    if (digits == 0)
        return std::nullopt;
    const double value = double(whole) / kTens[std::max(decimals, 0)];
    return negative ? -value : value;
}

// A line of the standard quote text (date, open, high, low, close, open interest, volume) as numbers.
DayQuote StandardDayQuote(const CsvFields& fields, qint32 serial)
{
    const auto field = [&](qsizetype k) { return k < fields.count ? Number(fields.field[k]) : std::nullopt; };
    return {kDayZero.addDays(serial), field(1), field(2), field(3), field(4), field(6)};
}

QString Price(const std::optional<double>& value)
{
    return value ? QString::number(*value, 'g', 15) : QString();
}

// A check log line: "code,name date: rule; open high low close volume".
// The failing lines of one stock that the check log lists; the rest it counts. A source that sends
// nonsense for every day would otherwise fill memory and the log with a line per quote.
constexpr qsizetype kListedFailuresPerStock = 20;

QString CheckLogLine(const QString& code, const QString& name, const DayQuote& day, QuoteRule rule)
{
    return code + u',' + name + u' ' + day.date.toString(Qt::ISODate) + QStringLiteral(": ") + RuleText(rule)
           + QStringLiteral("; ") + Price(day.open) + u' ' + Price(day.high) + u' ' + Price(day.low) + u' '
           + Price(day.close) + u' ' + Price(day.volume) + QStringLiteral("\r\n");
}

// The range the dates of a historical download must lie in; latest and yesterday's quotes are of
// the day the source chooses.
QuoteCheckRules CheckRulesOf(const AppState& settings)
{
    QuoteCheckRules rules;
    if (settings.bHist && !settings.bVandaag && !settings.bYesterday) {
        rules.first = kDayZero.addDays(settings.lStartDate);
        rules.last = kDayZero.addDays(settings.lEndDate);
    }
    return rules;
}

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
      m_arrangement(MakeArrangement(run, settings, m_soFar, downloadName)), m_checkRules(CheckRulesOf(settings))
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

void LineConversion::endStockChecks()
{
    if (m_stockFailures > kListedFailuresPerStock)
        m_failedChecks +=
            m_soFar.codes.value(m_stock) + u',' + m_soFar.names.value(m_stock)
            + QStringLiteral(": %1 more lines failed the checks\r\n").arg(m_stockFailures - kListedFailuresPerStock);
    m_stockFailures = 0;
}

void LineConversion::publish()
{
    endStockChecks();
    m_state.outcome.undatedRows += std::exchange(m_undatedRows, 0);
    m_state.outcome.failedChecks += std::exchange(m_failedCodes, {});
    m_state.sFailedChecks += std::exchange(m_failedChecks, {});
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
    endStockChecks();
    ReadStockHeader(line, m_name, m_code);
    m_soFar.names << m_name;
    m_soFar.codes << m_code;
    // From here on the name as the lines write it; file names take it from the names met.
    m_name = OutputText(m_name, m_settings.strDelimiter);
    m_outputCode = OutputCode(m_code, m_settings);
    m_stockKept = false;
    ++m_stock;
    m_soFar.overlapDays.emplace_back();
    m_lastPassed.reset();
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
    // The day before the range, asked to compare with an existing file, is never written; it is
    // the day the first new one is checked against.
    if (*date.serial == m_settings.lOverlapDate && m_stock >= 0 && !LacksPrice(fields)) {
        const DayQuote day = StandardDayQuote(fields, *date.serial);
        m_soFar.overlapDays[size_t(m_stock)] = day;
        m_lastPassed = day;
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
    if (!passesChecks(StandardDayQuote(fields, *date.serial)) && m_settings.bLeaveOutFailedQuotes)
        return;
    if (!m_stockKept) {
        m_stockKept = true;
        m_keptStocks.insert(StockTag(m_name, m_code));
    }
    if (m_stock >= 0)
        KeepSpan(m_spans[size_t(m_stock)], *date.serial);
    m_arrangement->add({fields, date, index, letters, m_map, m_name, m_outputCode});
}

bool LineConversion::passesChecks(const DayQuote& day)
{
    const std::optional<QuoteRule> rule = CheckQuote(day, m_lastPassed ? &*m_lastPassed : nullptr, m_checkRules);
    if (!rule) {
        m_lastPassed = day;
        return true;
    }
    const QString code = m_soFar.codes.value(m_stock);
    if (m_stockFailures++ == 0)
        m_failedCodes << code;
    if (m_stockFailures <= kListedFailuresPerStock)
        m_failedChecks += CheckLogLine(code, m_soFar.names.value(m_stock), day, *rule);
    return false;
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
