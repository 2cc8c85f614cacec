#include "output/PerStockArrangement.h"

#include "convert/QuoteText.h"
#include "files/FileBasics.h"
#include "output/FileHistory.h"
#include "output/FileNames.h"
#include "output/FileWriting.h"
#include "output/OutputRun.h"
#include "output/StockFileAppend.h"
#include "state/AppState.h"

#include <QFileInfo>

#include <utility>

namespace {
// The stock a block belongs to, as appending needs it.
struct StockOfBlock {
    QString code;
    QString name;
    std::optional<DayQuote> overlapDay;  // its quote of the day before the new ones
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

// The overlap days of the stocks from `first` on (see StocksFrom).
std::vector<std::optional<DayQuote>> OverlapDaysFrom(const std::vector<std::optional<DayQuote>>& all, qsizetype first)
{
    if (size_t(first) >= all.size())
        return {};
    return {all.begin() + first, all.end()};
}

// Appending to a file whose history no longer matches the source's: recorded, and unless only
// telling is asked, the file is left for the run to download again and rewrite whole (or, when
// its first date cannot be read, left as it is). True when the new days are not to be appended.
bool HoldBackForChangedHistory(OutputRun& run, const QString& path, const StockOfBlock& stock)
{
    if (!stock.overlapDay || !QFileInfo::exists(path))
        return false;
    std::optional<ChangedHistory> changed = CompareFileHistory(path, run.state, *stock.overlapDay);
    if (!changed)
        return false;
    changed->code = stock.code;
    changed->name = stock.name;
    run.state.outcome.changedHistory.append(*changed);
    return run.state.bRewriteChangedHistory;
}

// One stock's file: sorted (unless known to be in order and without empty lines), in the decimal
// sign of the settings, merged into the existing file when appending, with the header. A block
// without quotes leaves the file alone.
bool WriteStockFile(OutputRun& run, QString path, QString block, bool inOrder, const StockOfBlock& stock)
{
    const AppState& state = run.state;
    if (!inOrder) {
        RemoveEmptyLines(block, true, true);
        SortOutputText(block, state);
    }
    ChangeDotsAndCommas(block, state.bDecimalDot);
    // Settled before merging, so that the merge reads the very file it replaces.
    if (IsReservedDeviceName(path))
        ApplyReservedNameRule(state, path, QString());
    if (state.bAppendFiles)
        return !HoldBackForChangedHistory(run, path, stock) && AppendStockFile(run, path, block);
    const bool hasQuotes = block.size() > kLeastStockText;
    const qsizetype sorted = block.size();
    AddHeader(block, state);
    // The sorted block holds no empty line: only the header can bring one.
    if (block.size() != sorted)
        RemoveEmptyLines(block, true, false);
    return hasQuotes && WriteOutputFile(run, path, block);
}

// blocks[k] belongs to the stock of names[k] and codes[k]; blocks beyond the names are not
// written. A block whose inOrder[k] is true is known to be in the chosen date order without empty
// lines, and is neither checked nor sorted again. True when at least one file was written.
bool WriteOneFilePerStock(OutputRun& run, QStringList blocks, const QStringList& names, const QStringList& codes,
                          const std::vector<bool>& inOrder, const std::vector<std::optional<DayQuote>>& overlapDays)
{
    const AppState& state = run.state;
    QString folder;
    GetFolderOpslag(state, folder);
    bool written = false;
    for (qsizetype k = 0; k < blocks.size() && k < names.size(); ++k) {
        const QString path = FileNameForStock(state, codes.value(k), names[k], folder);
        run.writeFailure.clear();
        const StockOfBlock stock{codes.value(k), names[k],
                                 size_t(k) < overlapDays.size() ? overlapDays[size_t(k)] : std::nullopt};
        // A file of no more than a stock's least text counts as none: the lines are then its first.
        const bool appended = state.bAppendFiles && QFileInfo(path).size() > kLeastStockText;
        if (WriteStockFile(run, path, std::move(blocks[k]), inOrder[size_t(k)], stock)) {
            written = true;
            run.writtenStocks.insert(StockTag(names[k], codes.value(k)), {path, appended});
        } else if (!run.writeFailure.isEmpty())
            RecordUnwrittenStock(run, codes.value(k), names[k]);
    }
    return written;
}
}  // namespace

void PerStockArrangement::start(const ColumnMap& map, qsizetype /*downloadSize*/)
{
    m_order.emplace(m_settings, map);
}

void PerStockArrangement::stockBegins(QStringView name, QStringView code)
{
    // The stock before this one kept no line: its block is empty.
    if (m_firstLine)
        m_blocks.push_back({m_out.size(), false});
    m_stockAllowsOrder = m_order->stockAllows(name, code);
    ++m_stocks;
    m_firstLine = true;
}

// A stock's block begins with its first line, without a line end before it; lines before any
// stock's header make a block of their own. Each line after it follows after CR LF.
void PerStockArrangement::add(const QuoteLine& line)
{
    const qsizetype before = m_out.size();
    QStringView lineEnd;
    if (m_firstLine || (m_stocks == 0 && m_blocks.empty())) {
        m_blocks.push_back({m_out.size(), m_stockAllowsOrder});
        m_lastOrderNumber.reset();
        m_firstLine = false;
        line.appendTo(m_out);
    } else {
        lineEnd = kCrLf;
        line.appendTo(m_out, lineEnd);
    }
    if (m_blocks.back().inOrder) {
        const std::optional<qint64> number = orderNumber(line);
        const qsizetype made = m_out.size() - before;
        m_blocks.back().inOrder = m_order->lineKeeps(line.letters, number, m_lastOrderNumber,
                                                     made > 0 ? made - lineEnd.size() : 0, line.date.converted.size());
        m_lastOrderNumber = number;
    }
}

std::optional<qint64> PerStockArrangement::orderNumber(const QuoteLine& line)
{
    const size_t index = size_t(line.dateIndex);
    if (index >= m_orderNumbers.size())
        m_orderNumbers.resize(index + 1);
    if (!m_orderNumbers[index])
        m_orderNumbers[index] = m_order->dateNumber(line.date.converted);
    return *m_orderNumbers[index];
}

// The blocks before the last one are finished. They are written once the run is sure to have
// output (a quote kept, and more text than the trimming of both ends can bring under the
// shortest output); until then they wait, so that a run without output writes nothing.
void PerStockArrangement::handOver()
{
    constexpr qsizetype kSureLength = 3 * kMarkerLength + 1;
    const qsizetype markedSize = m_out.size() + kMarkerLength * qsizetype(m_blocks.size());
    if (!m_writing && (m_soFar.keptOrder.empty() || markedSize < kSureLength))
        return;
    if (m_blocks.size() < 2)
        return;
    // The unfinished stock's text moves on into the spare buffer; the finished text keeps its own.
    const Block last = m_blocks.back();
    m_blocks.pop_back();
    m_handed =
        Finished{std::exchange(m_out, std::exchange(m_spare, QString())), std::exchange(m_blocks, {{0, last.inOrder}}),
                 StocksFrom(m_soFar.names, m_blocksWritten), StocksFrom(m_soFar.codes, m_blocksWritten),
                 OverlapDaysFrom(m_soFar.overlapDays, m_blocksWritten)};
    m_out.resize(0);
    m_out += QStringView(m_handed->text).sliced(last.start);
    m_handed->text.truncate(last.start);
    m_writing = true;
}

void PerStockArrangement::write()
{
    if (!m_handed)
        return;
    Finished finished = std::move(*m_handed);
    m_handed.reset();
    writeBlocks(finished.text, finished.blocks, finished.names, finished.codes, finished.overlapDays);
    m_spare = std::move(finished.text);
}

void PerStockArrangement::writeBlocks(QStringView text, const std::vector<Block>& blocks, const QStringList& names,
                                      const QStringList& codes, const std::vector<std::optional<DayQuote>>& overlapDays)
{
    // Each block refers to its characters in `text` until something changes it (another
    // delimiter, a sort, a header), which gives it characters of its own: most are written as
    // they are, without a copy.
    QStringList texts;
    std::vector<bool> inOrder;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const qsizetype end = i + 1 < blocks.size() ? blocks[i + 1].start : text.size();
        const QStringView view = text.sliced(blocks[i].start, end - blocks[i].start);
        QString block = QString::fromRawData(view.data(), view.size());
        ReplaceCommas(block, m_settings.strDelimiter);
        texts << std::move(block);
        inOrder.push_back(blocks[i].inOrder);
    }
    const qsizetype count = texts.size();
    if (WriteOneFilePerStock(m_run, std::move(texts), names, codes, inOrder, overlapDays))
        m_written = true;
    m_blocksWritten += count;
}

bool PerStockArrangement::finish()
{
    // A last stock without any kept line still has its (empty) block, which is left out.
    if (m_firstLine)
        m_blocks.push_back({m_out.size(), false});
    const QString rest = std::exchange(m_out, QString());
    std::vector<Block> blocks = std::exchange(m_blocks, {});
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
        writeBlocks(rest, blocks, StocksFrom(m_soFar.names, m_blocksWritten),
                    StocksFrom(m_soFar.codes, m_blocksWritten), OverlapDaysFrom(m_soFar.overlapDays, m_blocksWritten));
    return m_written;
}
