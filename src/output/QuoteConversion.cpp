#include "output/QuoteConversion.h"

#include "convert/Dates.h"
#include "convert/QuoteText.h"
#include "convert/SourceConverters.h"
#include "convert/TextScan.h"
#include "files/DiskRW.h"
#include "files/OutputFile.h"
#include "messages/Dialogs.h"
#include "messages/ErrorScope.h"
#include "output/DownloadSections.h"
#include "output/FileArrangements.h"
#include "output/KnownOrder.h"
#include "output/OutputFormat.h"
#include "output/OutputRun.h"
#include "platform/MemoryTuning.h"
#include "state/AppState.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringEncoder>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <utility>
#include <vector>

namespace {
// Blocks were once separated by the word "Scheiding" inside the text. They are kept apart by
// their starts now, because a name, a code or the text column can hold that word; whether a run
// writes anything at all still goes by the size the text had with it.
constexpr qsizetype kMarkerLength = 9;
const QString kCrLf = QStringLiteral("\r\n");
const QString kInternalDate = QStringLiteral("YYYY-MM-DD");

// Grouped per date: where an output line lies in the text of all lines (UTF-8 bytes), and the
// date it belongs to.
struct LineRecord {
    qsizetype start;
    qint32 length;
    qint32 date;
};

struct DateEntry {
    QString text;  // as the quote lines write it
    std::optional<qint32> serial;
    QString converted;
    qsizetype lineCount = 0;            // grouped per date: this date's output lines
    qsizetype lineChars = 0;            // and their characters
    int keptRank = -1;                  // position in the order in which dates were first kept
    int lastStock = -1;                 // the last stock that kept a line of this date
    std::optional<qint64> orderNumber;  // of `converted`, for the order check (see KnownOrder)
};

// One file per stock: where a stock's block begins in the converted text, and whether its lines
// are known to be in the chosen order already.
struct StockBlock {
    qsizetype start = 0;
    bool inOrder = false;
};

// A quote line needs its four prices: an empty row, or a record with the open alone, is none.
bool LacksPrice(const CsvFields& fields)
{
    return fields.count < 5 || fields.field[1].isEmpty() || fields.field[2].isEmpty() || fields.field[3].isEmpty()
           || fields.field[4].isEmpty();
}

// One file per stock: a stock's block, from its start to the next one's.
QStringView BlockAt(QStringView text, const std::vector<StockBlock>& blocks, size_t i)
{
    const qsizetype end = i + 1 < blocks.size() ? blocks[i + 1].start : text.size();
    return text.sliced(blocks[i].start, end - blocks[i].start);
}

// Commas become the delimiter.
void ReplaceCommas(QString& text, const QString& delimiter)
{
    if (delimiter == u",")
        return;
    if (delimiter.size() == 1)
        ReplaceEach(reinterpret_cast<char16_t*>(text.data()), text.size(), u',', delimiter[0].unicode());
    else if (text.contains(u','))
        text.replace(u',', delimiter);
}

// Output text of the sections converted so far that is ready to be written: one file per stock,
// the finished stocks' blocks; all in one, the next piece of the file.
struct FinishedText {
    QString text;
    std::vector<StockBlock> blocks;
    QStringList names, codes;  // of the stocks of those blocks
};

// The names (or codes) of the stocks from `first` on, in strings of their own, so that nothing of
// them is shared with the strings the worker goes on with; text before any stock's header is a
// block of a stock without name or code.
QStringList StocksFrom(const QStringList& all, qsizetype first)
{
    QStringList stocks;
    for (qsizetype i = first; i < std::max<qsizetype>(1, all.size()); ++i) {
        const QString name = all.value(i);
        stocks << QString(name.constData(), name.size());
    }
    return stocks;
}

// The conversion of the output stage, fed the standard quote text a section at a time. Every
// distinct date is looked up once per line and converted once per run. One file per stock: the
// blocks of the stocks finished so far are written after each section. All in one: each
// section's lines go straight to the file. Per date: the lines are converted in the order they
// come, and at the end each date's lines are gathered (a counting sort by date) and written date
// by date. So the stage stays linear in the number of lines and never holds the download file;
// only per date holds the output, in UTF-8.
//
// The lines of a section are converted on a worker thread (convertLines), which reads only
// `settings`, a copy of the run's state, and the conversion's own line state. What they make is
// taken on the run's thread while no section is being converted (takeFinished), and written
// there (write) while the worker converts the next section.
class HistConversion {
public:
    HistConversion(OutputRun& run, const AppState& settings)
        : m_run(run), m_state(run.state), m_settings(settings), m_allInOne(run)
    {
    }

    // Before the first section: false (reported) when the column map is unusable.
    bool start(qsizetype expectedSize);
    // ConvertHist over one section of standard quote text; given up once `cancel` is set.
    void convertLines(QStringView standard, const std::atomic_bool& cancel);
    // What the sections converted so far made ready to write; nothing while no output is sure.
    std::optional<FinishedText> takeFinished();
    // Writes what takeFinished gave, if anything, and shows the progress made.
    void write(std::optional<FinishedText> finished, int progress);
    // Writes what is still to be written; true when output files were written.
    bool finish(const QString& tempFileName, const QString& runKind);
    // The stocks met and the undated lines skipped, into the run's state.
    void publish();
    // The downloaded codes that kept no quote line, or after Stop those whose file was not
    // written, are recorded as missing with the reason.
    void recordCodesWithoutQuotes(const QStringList& downloaded, bool stopped);

private:
    void header(QStringView line);
    void dataLine(const CsvFields& fields, bool letters);
    int dateIndex(QStringView date);
    void emitPerStockOrAll(const CsvFields& fields, const DateEntry& date, bool letters);
    void emitPerDate(const CsvFields& fields, DateEntry& date, int index);
    QString outputDate(const QString& date) const;
    std::optional<FinishedText> takeFinishedStocks();
    std::optional<FinishedText> takeAllInOnePiece();
    void writeStockBlocks(QStringView text, const std::vector<StockBlock>& blocks, const QStringList& names,
                          const QStringList& codes);
    void writeAllInOnePiece(QString piece);
    bool finishPerStock();
    bool finishAllInOne();
    bool finishPerDate(const QString& tempFileName, const QString& runKind);

    OutputRun& m_run;
    AppState& m_state;
    const AppState& m_settings;
    ColumnMap m_map;
    std::optional<KnownOrder> m_order;
    bool m_perDate = false;

    QHash<QStringView, int> m_dateIndex;  // views of DateEntry::text
    // Stocks mostly list the same days in the same order, so the day that followed this line's
    // day last time is tried before the hash: per date, the date that came after it last; the
    // date of the line before in this stock (-1 at a stock's start); the date a stock began with.
    std::vector<int> m_following;
    int m_previousDate = -1;
    int m_firstDate = -1;
    std::vector<DateEntry> m_dates;
    std::vector<int> m_keptOrder;
    std::vector<LineRecord> m_lines;
    QByteArray m_text;  // per date: every output line, in UTF-8
    QString m_line;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};

    QString m_name, m_code, m_outputCode;
    QStringList m_names, m_codes;
    int m_stock = -1;
    bool m_firstLine = false;
    bool m_stockKept = false;    // the stock has kept a quote line
    QSet<QString> m_keptStocks;  // the tags "name,code" of the stocks that kept one
    qsizetype m_undatedRows = 0;
    QString m_out;
    QString m_spare;  // one file per stock: a written text's buffer, for m_out to go on in
    // One file per stock: the blocks of the stocks not yet handed over in m_out (the last one may
    // be unfinished), whether this stock's lines can be known to be in order and the order number
    // of its last line, whether blocks have been handed over (m_out then begins with the next
    // block), and how many.
    std::vector<StockBlock> m_blocks;
    bool m_stockAllowsOrder = false;
    std::optional<qint64> m_lastOrderNumber;
    bool m_writing = false;
    qsizetype m_blocksWritten = 0;
    bool m_written = false;
    // All in one: the file the text goes to as it is converted, once it is sure to be written.
    AllInOneFile m_allInOne;
    bool m_streaming = false;
};

bool HistConversion::start(qsizetype expectedSize)
{
    ErrorScope err(QStringLiteral("ConvertBas.ConvertHist"));
    err.step(8);
    if (!PrepareColumnMap(m_state.strShuffeledLineHist, m_map))
        return err.fail(AppError::InvalidCall(QStringLiteral("column map ") + m_state.strShuffeledLineHist));
    m_map.constantText = OutputText(m_map.constantText, m_settings.strDelimiter);
    m_order.emplace(m_settings, m_map);
    m_perDate = !m_state.bOneFilePerStock && !m_state.bAllInOne;
    // Reserving costs nothing until the text is written. Per date holds the whole output; the
    // other arrangements hold a section's output at most.
    if (m_perDate) {
        m_text.reserve(expectedSize);
        AdviseLargeBuffer(m_text.data(), m_text.capacity());
        // Quote lines are longer than this in any download.
        m_lines.reserve(size_t(expectedSize / 40));
        AdviseLargeBuffer(m_lines.data(), qsizetype(m_lines.capacity() * sizeof(LineRecord)));
    }
    m_run.view.SetProgressRange(0, 1000);
    m_run.view.SetProgressValue(0);
    return true;
}

void HistConversion::convertLines(QStringView standard, const std::atomic_bool& cancel)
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

std::optional<FinishedText> HistConversion::takeFinished()
{
    if (m_settings.bOneFilePerStock)
        return takeFinishedStocks();
    if (m_settings.bAllInOne)
        return takeAllInOnePiece();
    return std::nullopt;
}

void HistConversion::write(std::optional<FinishedText> finished, int progress)
{
    m_run.view.SetProgressValue(progress);
    if (!finished)
        return;
    if (m_settings.bOneFilePerStock) {
        writeStockBlocks(finished->text, finished->blocks, finished->names, finished->codes);
        m_spare = std::move(finished->text);
    } else {
        writeAllInOnePiece(std::move(finished->text));
    }
}

void HistConversion::publish()
{
    m_state.outcome.undatedRows += std::exchange(m_undatedRows, 0);
}

void HistConversion::recordCodesWithoutQuotes(const QStringList& downloaded, bool stopped)
{
    QSet<QString> recorded;
    for (const MissingCode& missing : std::as_const(m_state.outcome.missing))
        recorded.insert(StockTag(missing.name, missing.code));
    const QString reason = stopped ? QStringLiteral("stopped before its file was written")
                                   : QStringLiteral("no quotes in the answer for the dates asked");
    const QSet<QString>& done = stopped ? m_run.writtenStocks : m_keptStocks;
    for (const QString& tag : downloaded) {
        if (done.contains(tag) || recorded.contains(tag))
            continue;
        recorded.insert(tag);
        RecordMissingCode(m_state, MissingTag(tag, reason), u' ' + reason);
    }
}

void HistConversion::header(QStringView line)
{
    // The stock before this one kept no line: its block is empty.
    if (m_firstLine && m_settings.bOneFilePerStock)
        m_blocks.push_back({m_out.size(), false});
    ReadStockHeader(line, m_name, m_code);
    m_names << m_name;
    m_codes << m_code;
    // From here on the name as the lines write it; file names take it from m_names.
    m_name = OutputText(m_name, m_settings.strDelimiter);
    m_outputCode = OutputCode(m_code, m_settings);
    m_stockKept = false;
    m_stockAllowsOrder = m_order->stockAllows(m_name, m_outputCode);
    ++m_stock;
    m_firstLine = true;
    m_previousDate = -1;
}

int HistConversion::dateIndex(QStringView date)
{
    const int guess = m_previousDate < 0 ? m_firstDate : m_following[size_t(m_previousDate)];
    int index = guess;
    if (guess < 0 || m_dates[size_t(guess)].text != date) {
        const auto found = m_dateIndex.constFind(date);
        if (found != m_dateIndex.cend()) {
            index = found.value();
        } else {
            index = int(m_dates.size());
            DateEntry entry;
            entry.text = date.toString();
            entry.serial = QuoteDateSerial(date);
            m_dates.push_back(std::move(entry));
            m_following.push_back(-1);
            m_dateIndex.insert(QStringView(m_dates.back().text), index);
        }
        (m_previousDate < 0 ? m_firstDate : m_following[size_t(m_previousDate)]) = index;
    }
    m_previousDate = index;
    return index;
}

void HistConversion::dataLine(const CsvFields& fields, bool letters)
{
    const QStringView date = fields.field[0];
    const int index = dateIndex(date);
    DateEntry& entry = m_dates[size_t(index)];
    if (!entry.serial) {
        ++m_undatedRows;  // no date, or one no calendar has
        return;
    }
    if (IsQuoteLineSkipped(entry.serial, entry.lastStock == m_stock, m_settings))
        return;
    if (entry.keptRank < 0) {
        entry.keptRank = int(m_keptOrder.size());
        m_keptOrder.push_back(index);
        entry.converted = outputDate(QuoteDatePart(entry.text).toString());
        entry.orderNumber = m_order->dateNumber(entry.converted);
    }
    entry.lastStock = m_stock;
    if (fields.count < 2 || LacksPrice(fields))
        return;
    if (!m_stockKept) {
        m_stockKept = true;
        m_keptStocks.insert(StockTag(m_name, m_code));
    }
    if (m_perDate)
        emitPerDate(fields, entry, index);
    else
        emitPerStockOrAll(fields, entry, letters);
}

// Each line follows the one before it after CR LF. One file per stock, a stock's block begins
// with its first line, without a line end before it; lines before any stock's header make a block
// of their own.
void HistConversion::emitPerStockOrAll(const CsvFields& fields, const DateEntry& date, bool letters)
{
    const bool perStock = m_settings.bOneFilePerStock;
    const qsizetype before = m_out.size();
    QStringView lineEnd;
    if (perStock && (m_firstLine || (m_stock < 0 && m_blocks.empty()))) {
        m_blocks.push_back({m_out.size(), m_stockAllowsOrder});
        m_lastOrderNumber.reset();
        m_firstLine = false;
        BuildOutputLine(m_out, fields, date.converted, m_map, m_name, m_outputCode);
    } else {
        // A line that comes out empty leaves no line end behind either.
        const bool follows = !m_out.isEmpty() || m_streaming || (perStock && !m_blocks.empty());
        lineEnd = follows ? QStringView(kCrLf) : QStringView();
        BuildOutputLine(m_out, fields, date.converted, m_map, m_name, m_outputCode, lineEnd);
    }
    if (perStock && m_blocks.back().inOrder) {
        const qsizetype made = m_out.size() - before;
        m_blocks.back().inOrder = m_order->lineKeeps(letters, date.orderNumber, m_lastOrderNumber,
                                                     made > 0 ? made - lineEnd.size() : 0, date.converted.size());
        m_lastOrderNumber = date.orderNumber;
    }
}

// Per date: the line goes to the text of all lines, kept in UTF-8 (half the memory of the whole
// output), and is recorded with its date.
void HistConversion::emitPerDate(const CsvFields& fields, DateEntry& date, int index)
{
    m_line.resize(0);
    BuildOutputLine(m_line, fields, date.converted, m_map, m_name, m_outputCode);
    if (m_line.isEmpty())
        return;
    const qsizetype start = m_text.size();
    m_text.resize(start + m_encoder.requiredSpace(m_line.size()));
    const char* end = m_encoder.appendToBuffer(m_text.data() + start, m_line);
    m_text.resize(end - m_text.constData());
    m_lines.push_back({start, qint32(m_text.size() - start), qint32(index)});
    ++date.lineCount;
    date.lineChars += m_line.size();
}

QString HistConversion::outputDate(const QString& date) const
{
    if (m_settings.strOutputDateFormat == kInternalDate)
        return date;
    QString result;
    if (!ConvertDatum(kInternalDate, m_settings.strOutputDateFormat, date, result, m_settings.strTaal))
        return date;
    return result;
}

// The blocks before the last one are finished. They are written once the run is sure to have
// output (a quote kept, and more text than the trimming of both ends can bring under the
// shortest output); until then they wait, so that a run without output writes nothing.
std::optional<FinishedText> HistConversion::takeFinishedStocks()
{
    constexpr qsizetype kSureLength = 3 * kMarkerLength + 1;
    const qsizetype markedSize = m_out.size() + kMarkerLength * qsizetype(m_blocks.size());
    if (!m_writing && (m_keptOrder.empty() || markedSize < kSureLength))
        return std::nullopt;
    if (m_blocks.size() < 2)
        return std::nullopt;
    // The unfinished stock's text moves on into the spare buffer; the finished text keeps its own.
    const StockBlock last = m_blocks.back();
    m_blocks.pop_back();
    FinishedText finished{std::exchange(m_out, std::exchange(m_spare, QString())),
                          std::exchange(m_blocks, {{0, last.inOrder}}), StocksFrom(m_names, m_blocksWritten),
                          StocksFrom(m_codes, m_blocksWritten)};
    m_out.resize(0);
    m_out += QStringView(finished.text).sliced(last.start);
    finished.text.truncate(last.start);
    m_writing = true;
    return finished;
}

void HistConversion::writeStockBlocks(QStringView text, const std::vector<StockBlock>& blocks, const QStringList& names,
                                      const QStringList& codes)
{
    // Each block refers to its characters in `text` until something changes it (another
    // delimiter, a sort, a header), which gives it characters of its own: most are written as
    // they are, without a copy.
    QStringList texts;
    std::vector<bool> inOrder;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const QStringView view = BlockAt(text, blocks, i);
        QString block = QString::fromRawData(view.data(), view.size());
        ReplaceCommas(block, m_state.strDelimiter);
        texts << std::move(block);
        inOrder.push_back(blocks[i].inOrder);
    }
    const qsizetype count = texts.size();
    if (WriteOneFilePerStock(m_run, std::move(texts), names, codes, inOrder))
        m_written = true;
    m_blocksWritten += count;
}

bool HistConversion::finish(const QString& tempFileName, const QString& runKind)
{
    ErrorScope err(QStringLiteral("ConvertBas.ConvertHist"));
    // A last stock without any kept line still has its (empty) block.
    if (m_firstLine && m_state.bOneFilePerStock)
        m_blocks.push_back({m_out.size(), false});
    err.step(380);
    if (m_keptOrder.empty()) {
        ShowNotification(m_state.text(89));
        return false;
    }
    err.step(410);
    if (m_state.bOneFilePerStock && !m_perDate)
        return finishPerStock();
    m_run.writeFailure.clear();
    const bool written = m_perDate ? finishPerDate(tempFileName, runKind) : finishAllInOne();
    // A file of all stocks, or of a date, that could not be written leaves every stock incomplete.
    if (!m_run.writeFailure.isEmpty()) {
        for (qsizetype i = 0; i < m_codes.size(); ++i)
            RecordUnwrittenStock(m_run, m_codes[i], m_names.value(i));
    }
    return written;
}

bool HistConversion::finishPerStock()
{
    const QString rest = std::exchange(m_out, QString());
    std::vector<StockBlock> blocks = std::exchange(m_blocks, {});
    // The last stock's block is left out when it is empty.
    if (!blocks.empty() && blocks.back().start == rest.size())
        blocks.pop_back();
    // Nothing written yet: the blocks are written when they hold more than the marker's length
    // (the first block's line end at its start not counted, the marker between blocks counted).
    if (!m_writing && !blocks.empty()) {
        const QStringView first = QStringView(rest).sliced(blocks.front().start);
        const qsizetype size =
            first.size() - (first.startsWith(kCrLf) ? kCrLf.size() : 0) + kMarkerLength * qsizetype(blocks.size() - 1);
        if (size <= kMarkerLength)
            return false;
    }
    if (!blocks.empty())
        writeStockBlocks(rest, blocks, StocksFrom(m_names, m_blocksWritten), StocksFrom(m_codes, m_blocksWritten));
    return m_written;
}

// All in one: the text converted so far goes to the file, once it is sure to be written.
std::optional<FinishedText> HistConversion::takeAllInOnePiece()
{
    if (!m_streaming && (m_keptOrder.empty() || m_out.size() <= 9))
        return std::nullopt;
    m_streaming = true;
    FinishedText piece{std::exchange(m_out, QString()), {}, {}, {}};
    m_out.reserve(piece.text.capacity());
    return piece;
}

void HistConversion::writeAllInOnePiece(QString piece)
{
    ReplaceCommas(piece, m_state.strDelimiter);
    m_allInOne.add(std::move(piece));
}

bool HistConversion::finishAllInOne()
{
    if (m_streaming) {
        if (std::optional<FinishedText> piece = takeAllInOnePiece())
            writeAllInOnePiece(std::move(piece->text));
        return m_allInOne.finish();
    }
    QString converted = std::exchange(m_out, QString());
    RemoveEmptyLines(converted, true, true);
    if (converted.size() <= 9)
        return false;
    ReplaceCommas(converted, m_state.strDelimiter);
    return WriteAllInOneFile(m_run, std::move(converted));
}

// The per-date text is one block per date with lines, each ended by the marker; its blocks are
// made one at a time.
bool HistConversion::finishPerDate(const QString& tempFileName, const QString& runKind)
{
    qsizetype blocks = 0;
    qsizetype size = 0;
    // Where each date's lines begin in `order`, which lists the lines date by date.
    std::vector<qsizetype> next(m_dates.size());
    qsizetype begin = 0;
    for (const int index : m_keptOrder) {
        const DateEntry& entry = m_dates[size_t(index)];
        next[size_t(index)] = begin;
        begin += entry.lineCount;
        if (entry.lineCount == 0)
            continue;
        size +=
            (blocks > 0 ? kCrLf.size() + kMarkerLength : 0) + entry.lineChars + kCrLf.size() * (entry.lineCount - 1);
        if (m_state.bList)
            size += kCrLf.size() + entry.converted.size();
        ++blocks;
    }
    if (size <= 9)
        return false;
    std::vector<qsizetype> order(m_lines.size());
    for (size_t k = 0; k < m_lines.size(); ++k)
        order[size_t(next[size_t(m_lines[k].date)]++)] = qsizetype(k);

    size_t rank = 0;
    qsizetype made = 0;
    qsizetype taken = 0;
    QByteArray lines;
    const DateBlocks nextBlock = [&](QString& block) {
        while (rank < m_keptOrder.size()) {
            const DateEntry& entry = m_dates[size_t(m_keptOrder[rank++])];
            if (entry.lineCount == 0)
                continue;
            lines.resize(0);
            for (qsizetype k = taken; k < taken + entry.lineCount; ++k) {
                const LineRecord& line = m_lines[size_t(order[size_t(k)])];
                if (k > taken)
                    lines += "\r\n";
                lines += QByteArrayView(m_text).sliced(line.start, line.length);
            }
            taken += entry.lineCount;
            block.clear();
            GatherDataSameDate(block, lines, entry.converted, m_state.bList, made++ == 0);
            ReplaceCommas(block, m_state.strDelimiter);
            return true;
        }
        return false;
    };
    return WriteGroupedPerDate(m_run, blocks, nextBlock, tempFileName, runKind);
}

// The files of the stage are forced to disk together once they are all written.
bool SyncOutput(const OutputRun& run)
{
    if (run.writtenFiles.isEmpty() || SyncWrittenFiles(run.writtenFiles))
        return true;
    ErrorScope err(QStringLiteral("ConvertBas.Convert2TaFiles"));
    return err.fail(AppError::DeviceIO(QStringLiteral("the output files could not be synced to disk")),
                    run.writtenFiles.first());
}
}  // namespace

void GatherDataSameDate(QString& block, QByteArrayView dateLines, const QString& convertedDate, bool list, bool first)
{
    if (!first)
        block += kCrLf;
    block += QString::fromUtf8(dateLines);
    if (list)
        block += kCrLf + convertedDate;
}

QString PrepareQuotesOfOneDate(QString& block, const QString& delimiter)
{
    QString date;
    const qsizetype at = block.lastIndexOf(kCrLf);
    if (at >= 0) {
        date = block.sliced(at + 2);
        block.truncate(at);
    }
    ReplaceCommas(block, delimiter);
    return date;
}

OutputResult Convert2TaFiles(AppState& state, RunView& view, const DownloadedFile& download, const QString& runKind,
                             const std::function<void()>& beforeSync)
{
    return Convert2TaFiles(state, view, download, runKind, DownloadSections::kSectionChars, beforeSync);
}

namespace {
// How far the download file's sections went through the conversion.
enum class SectionsRead {
    Abandoned,  // not opened, or a conversion failed: nothing to finish or sync
    Stopped,    // Stop pressed: what was written is synced
    Empty,      // no section at all: nothing to finish
    Read,       // to the end, or up to a read error
};

// Each section is converted twice on threads of their own: to the standard layout, and then its
// lines to output lines. Those threads touch nothing but the section, `settings` (a copy of the
// run's state that nothing changes meanwhile) and, one section at a time, the conversion's line
// state.
std::future<bool> StandardBeside(QString& section, const AppState& settings)
{
    // Empty lines need no removing: the conversion reads non-empty lines only.
    return std::async(std::launch::async, [&section, &settings] { return ConvertToStandardFormat(section, settings); });
}

std::future<void> LinesBeside(const QString& section, HistConversion& conversion, const std::atomic_bool& cancel)
{
    return std::async(std::launch::async,
                      [&section, &conversion, &cancel] { conversion.convertLines(section, cancel); });
}

// Waits for the lines' worker while letting events run every few hundredths of a second, at least
// once, so that Stop is seen. False when Stop came: the section is then cancelled, whatever the
// worker made of it.
bool Await(std::future<void>& lines, AppState& state, RunView& view, std::atomic_bool& cancel)
{
    do {
        view.LetEventsRun();
        if (state.bStop)
            cancel = true;
    } while (lines.wait_for(std::chrono::milliseconds(40)) != std::future_status::ready);
    lines.get();
    return !cancel;
}

// The sections are read, and the converted lines written, on this thread, where the run's state
// lives. Meanwhile one worker converts the next section to the standard layout and another the
// lines of the current one: while section k's lines are converted, section k + 1 goes to the
// standard layout, section k + 2 is read and what section k - 1 made is written. The sections
// are handled in their order, and the output is the same as converting them one after the other.
SectionsRead ConvertSections(DownloadSections& sections, HistConversion& conversion, AppState& state,
                             const AppState& settings, RunView& view)
{
    std::array<QString, 3> section;
    std::array<int, 3> progress{};
    const auto read = [&](size_t k) {
        const bool got = sections.next(section[k % 3]);
        progress[k % 3] = sections.permille();
        return got;
    };
    if (!read(0))
        return SectionsRead::Empty;
    if (!conversion.start(qsizetype(sections.size())))
        return SectionsRead::Abandoned;
    std::atomic_bool cancel = false;
    std::future<bool> standard = StandardBeside(section[0], settings);
    std::future<void> lines;
    bool more = read(1);
    for (size_t k = 0;; ++k) {
        // Section k is in the standard layout once `standard` is back, and section k - 1's lines
        // are converted once `lines` is.
        const bool standardized = standard.get();
        if (lines.valid() && !Await(lines, state, view, cancel))
            return SectionsRead::Stopped;
        if (!standardized)
            return SectionsRead::Abandoned;
        std::optional<FinishedText> finished = conversion.takeFinished();
        lines = LinesBeside(section[k % 3], conversion, cancel);
        const bool last = !more;
        if (more)
            standard = StandardBeside(section[(k + 1) % 3], settings);
        if (k > 0)
            conversion.write(std::move(finished), progress[(k - 1) % 3]);
        if (more)
            more = read(k + 2);
        if (last) {
            if (!Await(lines, state, view, cancel))
                return SectionsRead::Stopped;
            conversion.write(conversion.takeFinished(), progress[k % 3]);
            return SectionsRead::Read;
        }
    }
}
}  // namespace

OutputResult Convert2TaFiles(AppState& state, RunView& view, const DownloadedFile& download, const QString& runKind,
                             qsizetype sectionChars, const std::function<void()>& beforeSync)
{
    OutputResult result;
    view.SetActivity(state.text(88));
    view.LetEventsRun();

    OutputRun run{state, view, {}, {}, {}, {}};
    const AppState settings = state;
    HistConversion conversion(run, settings);
    SectionsRead read = SectionsRead::Abandoned;
    {
        // Closed before the sync, so a download file removed by beforeSync is gone from the disk.
        DownloadSections sections(state, sectionChars);
        if (!sections.open(download.path))
            return result;
        view.SetActivity(state.text(80));
        read = ConvertSections(sections, conversion, state, settings, view);
        conversion.publish();
        if (read == SectionsRead::Abandoned)
            return result;
        if (sections.failed())
            read = SectionsRead::Abandoned;
    }
    if (read == SectionsRead::Read) {
        result.success = conversion.finish(QFileInfo(download.path).fileName(), runKind);
        conversion.recordCodesWithoutQuotes(download.downloaded, false);
    } else if (read == SectionsRead::Stopped) {
        conversion.recordCodesWithoutQuotes(download.downloaded, true);
    }
    if (beforeSync)
        beforeSync();
    result.writtenFiles = run.writtenFiles;
    if (!SyncOutput(run))
        result.success = false;
    return result;
}
