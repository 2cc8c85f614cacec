#include "output/PerDateArrangement.h"

#include "convert/QuoteText.h"
#include "files/FileBasics.h"
#include "messages/Dialogs.h"
#include "output/FileNames.h"
#include "output/FileWriting.h"
#include "output/OutputRun.h"
#include "platform/MemoryTuning.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <functional>

namespace {
// One date's block: its lines, and the date they are of.
struct DateBlock {
    QString text;
    QString isoDate;
};

// The blocks one at a time: fills `block` with the next one, false after the last.
using DateBlocks = std::function<bool(DateBlock& block)>;

// One file per date, named for its date and the download list.
bool SaveFilesFromDownloadList(OutputRun& run, const DateBlocks& next, const QString& folder)
{
    const AppState& state = run.state;
    bool allWritten = true;
    int done = 0;
    // Thousands of small files: events (and Stop) every few hundredths of a second, not per file.
    EventPacer pacer(run.view);
    for (DateBlock block; next(block);) {
        const QString path = CreateFileNameDlListPerDate(state, block.isoDate, folder);
        const QString text = CleanUpContent(std::move(block.text), state.bDecimalDot);
        if (text.size() > kLeastFileText && !WriteOutputFile(run, path, text))
            allWritten = false;
        run.view.SetProgressValue(++done);
        if (pacer.poll() && state.bStop)
            return false;
    }
    return allWritten;
}

// A single stock: every date in one file, sorted.
bool SaveFileOneFund(OutputRun& run, const QStringList& blocks, QString& path)
{
    const AppState& state = run.state;
    QString text = blocks.join(kCrLf);
    RemoveEmptyLines(text, true, true);
    AddExtensionOrIndex(state, path);
    SortOutputText(text, state);
    text = CleanUpContent(std::move(text), state.bDecimalDot);
    if (IsReservedDeviceName(path))
        ApplyReservedNameRule(state, path, QString());
    const bool written = WriteOutputFile(run, path, text);
    run.view.SetProgressValue(int(blocks.size()));
    return written;
}

// The `count` blocks in files; shows `SavingNotPossible` when saving failed.
bool WriteGroupedPerDate(OutputRun& run, qsizetype count, const DateBlocks& next, const QString& downloadName)
{
    const AppState& state = run.state;
    QString folder;
    GetFolderOpslag(state, folder);
    run.view.SetProgressRange(0, int(qMin<qsizetype>(count, INT_MAX)));
    bool saved = false;
    if (state.bList) {
        saved = SaveFilesFromDownloadList(run, next, folder);
    } else {
        QStringList blocks;
        for (DateBlock block; next(block);)
            blocks << std::move(block.text);
        QString path = CreateFileNameOneFund(state, blocks, downloadName, folder);
        saved = SaveFileOneFund(run, blocks, path);
    }
    // After Stop the run says so itself; the write-permission advice would mislead.
    if (!saved && !state.bStop)
        ShowNotification(state.text(TextId::SavingNotPossible), true);
    return saved;
}
}  // namespace

void PerDateArrangement::start(const ColumnMap& /*map*/, qsizetype downloadSize)
{
    // Reserving costs nothing until the text is written; this arrangement holds the whole output.
    m_text.reserve(downloadSize);
    AdviseLargeBuffer(m_text.data(), m_text.capacity());
    // Quote lines are longer than this in any download.
    m_lines.reserve(size_t(downloadSize / 40));
    AdviseLargeBuffer(m_lines.data(), qsizetype(m_lines.capacity() * sizeof(LineRecord)));
}

void PerDateArrangement::add(const QuoteLine& line)
{
    m_line.resize(0);
    line.appendTo(m_line);
    if (m_line.isEmpty())
        return;
    const qsizetype start = m_text.size();
    m_text.resize(start + m_encoder.requiredSpace(m_line.size()));
    const char* end = m_encoder.appendToBuffer(m_text.data() + start, m_line);
    m_text.resize(end - m_text.constData());
    m_lines.push_back({start, qint32(m_text.size() - start), qint32(line.dateIndex)});
    if (size_t(line.dateIndex) >= m_dateLines.size())
        m_dateLines.resize(size_t(line.dateIndex) + 1);
    DateLines& lines = m_dateLines[size_t(line.dateIndex)];
    ++lines.count;
    lines.chars += m_line.size();
}

PerDateArrangement::DateLines PerDateArrangement::linesOf(int date) const
{
    return size_t(date) < m_dateLines.size() ? m_dateLines[size_t(date)] : DateLines();
}

bool PerDateArrangement::finish()
{
    return WriteEveryStocksFiles(m_run, m_soFar.codes, m_soFar.names, [this] { return writeBlocks(); });
}

// Whether anything is written goes by the size the per-date text once had: the dates' blocks with
// their lines, a marker between blocks, and with a download list each block's date on a line.
bool PerDateArrangement::writeBlocks()
{
    qsizetype blocks = 0;
    qsizetype size = 0;
    // Where each date's lines begin in `order`, which lists the lines date by date.
    std::vector<qsizetype> next(m_soFar.dates.size());
    qsizetype begin = 0;
    for (const int index : m_soFar.keptOrder) {
        const DateLines lines = linesOf(index);
        next[size_t(index)] = begin;
        begin += lines.count;
        if (lines.count == 0)
            continue;
        size += (blocks > 0 ? kCrLf.size() + kMarkerLength : 0) + lines.chars + kCrLf.size() * (lines.count - 1);
        if (m_settings.bList)
            size += kCrLf.size() + m_soFar.dates[size_t(index)].converted.size();
        ++blocks;
    }
    if (size <= kLeastConvertedText)
        return false;
    std::vector<qsizetype> order(m_lines.size());
    for (size_t k = 0; k < m_lines.size(); ++k)
        order[size_t(next[size_t(m_lines[k].date)]++)] = qsizetype(k);

    size_t rank = 0;
    qsizetype taken = 0;
    QByteArray bytes;
    const DateBlocks nextBlock = [&](DateBlock& block) {
        while (rank < m_soFar.keptOrder.size()) {
            const int index = m_soFar.keptOrder[rank++];
            const qsizetype count = linesOf(index).count;
            if (count == 0)
                continue;
            bytes.resize(0);
            for (qsizetype k = taken; k < taken + count; ++k) {
                const LineRecord& line = m_lines[size_t(order[size_t(k)])];
                if (k > taken)
                    bytes += "\r\n";
                bytes += QByteArrayView(m_text).sliced(line.start, line.length);
            }
            taken += count;
            block.text = QString::fromUtf8(bytes);
            ReplaceCommas(block.text, m_settings.strDelimiter);
            block.isoDate = m_soFar.dates[size_t(index)].iso;
            return true;
        }
        return false;
    };
    return WriteGroupedPerDate(m_run, blocks, nextBlock, m_downloadName);
}
