/*
 * Writes the converted quote text into the storage folder in three ways: one file per stock, one
 * all-in-one file named for the download list, or one file per date. Each text goes through the
 * same finishing steps: empty lines are removed, dates are sorted where needed, the decimal sign
 * is changed, quoted dots are mended and the header is added, and a text too short to hold quotes
 * is not written. Every write goes through WriteOutputFile, which refuses paths outside the
 * storage folder and records each written path once. AllInOneFile streams its pieces to an output
 * file and falls back to reading the file back and finishing it in memory when an apostrophe or a
 * copy of the header text is found.
 */
#include "output/FileArrangements.h"

#include "convert/Dates.h"
#include "convert/QuoteSort.h"
#include "convert/QuoteText.h"
#include "convert/TextScan.h"
#include "files/DiskRW.h"
#include "files/FileBasics.h"
#include "messages/Dialogs.h"
#include "messages/ErrorScope.h"
#include "output/FileNames.h"
#include "output/OutputFormat.h"
#include "output/OutputRun.h"
#include "output/QuoteConversion.h"
#include "output/StockFileAppend.h"
#include "state/AppState.h"

#include <QFileInfo>

#include <algorithm>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kProtectedDot = QStringLiteral("'.'");

// True when the text starts with the header as a whole line, followed by CR LF or by nothing. An
// empty header never matches.
bool StartsWithHeader(const QString& text, const QString& header)
{
    return !header.isEmpty() && text.startsWith(header)
           && (text.size() == header.size() || QStringView(text).sliced(header.size()).startsWith(kCrLf));
}

// One stock's file: sorted (unless known to be in order and without empty lines), in the decimal
// sign of the settings, merged into the existing file when appending, with the header. A block
// without quotes leaves the file alone.
bool WriteStockFile(OutputRun& run, QString path, QString block, bool inOrder)
{
    const AppState& state = run.state;
    // Blocks known to be in order skip both the empty-line removal and the sort.
    if (!inOrder) {
        RemoveEmptyLines(block, true, true);
        SortOutputText(block, state);
    }
    ChangeDotsAndCommas(block, state.bDecimalDot);
    // Settled before merging, so that the merge reads the very file it replaces.
    if (IsReservedDeviceName(path))
        ApplyReservedNameRule(state, path, QString());
    // Appending hands the block to AppendStockFile before the header and the size check below are
    // applied.
    if (state.bAppendFiles)
        return AppendStockFile(run, path, block);
    // Measured before the header is added: a block of six characters or fewer counts as holding no
    // quote, is not written and gives false.
    const bool hasQuotes = block.size() > 6;
    const qsizetype sorted = block.size();
    AddHeader(block, state);
    // The sorted block holds no empty line: only the header can bring one.
    if (block.size() != sorted)
        RemoveEmptyLines(block, true, false);
    return hasQuotes && WriteOutputFile(run, path, block);
}
}  // namespace

// run.written answers whether a path is already known, while writtenFiles keeps the order of first
// writing, so a path written again is listed only once.
void RecordWritten(OutputRun& run, const QString& path)
{
    if (!run.written.contains(path)) {
        run.written.insert(path);
        run.writtenFiles << path;
    }
}

// A path outside strOpslagPad is refused before any write. The reason goes to writeFailure, which
// callers read to tell a failed write from a skipped one.
bool InsideStorageFolder(OutputRun& run, const QString& path)
{
    if (IsInsideFolder(run.state.strOpslagPad, path))
        return true;
    run.writeFailure = QStringLiteral("outside the storage folder");
    ErrorScope err(QStringLiteral("ConvertBas.WriteOutputFile"));
    return err.fail(AppError::PathAccess(QStringLiteral("outside the storage folder")),
                    QStringLiteral("sTemp=") + path);
}

bool WriteOutputFile(OutputRun& run, const QString& path, const QString& text)
{
    if (!InsideStorageFolder(run, path) || !WriteFileToDisk(path, WriteMode::OutputBatch, text, run.writeFailure))
        return false;
    // The path is recorded only after the disk write succeeded.
    RecordWritten(run, path);
    return true;
}

void AddHeader(QString& text, const AppState& state)
{
    if (state.bAddHeader && !text.contains(state.strHeaderText))
        text = state.strHeaderText + kCrLf + text;
}

void SortOutputText(QString& text, const AppState& state)
{
    // Without a Date field in the output format there is nothing to sort by, and the text stays as
    // it is.
    const int position = FieldColumn(state.strOutputFormat, u"Date");
    if (position < 0)
        return;
    // A header line at the top is counted, so SortDates is told whether the first line is the
    // header.
    const int headerLines = StartsWithHeader(text, state.strHeaderText) ? 1 : 0;
    SortDates(text, state.strOutputDateFormat, headerLines, position, state.bAscendingDates, state.strDelimiter, state);
    if (text.startsWith(kCrLf))
        text.remove(0, 2);
}

// Quoted dots are mended only when ChangeDecimalSign reports an apostrophe left in the text.
void ChangeDotsAndCommas(QString& text, bool decimalDot)
{
    if (ChangeDecimalSign(text, decimalDot))
        MendQuotedDots(text);
}

// Returns whether an apostrophe remains after the change. With decimal commas, "1.5'x" becomes
// "1,5'x" (true), while "a'.'b" becomes "a.b" (false), because the apostrophes of a consumed "'.'"
// are not counted.
bool ChangeDecimalSign(QString& text, bool decimalDot)
{
    bool apostrophe = false;
    if (!decimalDot) {
        // One pass in place, doing what replacing "'.'" by the placeholder "PuntExtensie", every '.'
        // by ',' and then every "PuntExtensie" by '.' does: no replacement can make or break a
        // match of another, and the text only shrinks.
        static constexpr QStringView placeholder = u"PuntExtensie";
        const QStringView protectedDot = kProtectedDot;
        const qsizetype size = text.size();
        char16_t* data = reinterpret_cast<char16_t*>(text.data());
        // to never passes from, since each match writes one character for three or twelve read, so
        // the text can be rewritten in place.
        qsizetype to = 0;
        for (qsizetype from = 0; from < size;) {
            // Up to the next apostrophe or 'P', the only characters that can begin a replacement.
            const qsizetype copied = CopyDotsAsCommas(data, from, to, size);
            from += copied;
            to += copied;
            if (from == size)
                break;
            const char16_t c = data[from];
            const QStringView rest(data + from, size - from);
            if (c == u'\'' && rest.startsWith(protectedDot)) {
                data[to++] = u'.';
                from += protectedDot.size();
                continue;
            }
            // A literal "PuntExtensie" already in the text also becomes a dot, just as the
            // three-step replacement would make it.
            if (c == u'P' && rest.startsWith(placeholder)) {
                data[to++] = u'.';
                from += placeholder.size();
                continue;
            }
            apostrophe = apostrophe || c == u'\'';
            data[to++] = c;
            ++from;
        }
        text.truncate(to);
    } else {
        // With a decimal dot the text is not changed; only the apostrophe is looked for.
        apostrophe = text.contains(u'\'');
    }
    return apostrophe;
}

void MendQuotedDots(QString& text)
{
    // Only one of the two replacements is applied: "','" if present, otherwise "'.'".
    if (text.contains(u"','"))
        text.replace(QStringLiteral("','"), QStringLiteral("."));
    else if (text.contains(kProtectedDot))
        text.replace(kProtectedDot, QStringLiteral("."));
}

QString CleanUpContent(QString text, bool decimalDot)
{
    RemoveEmptyLines(text, true, true);
    ChangeDotsAndCommas(text, decimalDot);
    return text;
}

// blocks, names and codes go by stock index. Only indexes that have both a block and a name are
// written, and a missing code reads as empty. inOrder needs an entry for each of them.
bool WriteOneFilePerStock(OutputRun& run, QStringList blocks, const QStringList& names, const QStringList& codes,
                          const std::vector<bool>& inOrder)
{
    const AppState& state = run.state;
    QString folder;
    GetFolderOpslag(state, folder);
    bool written = false;
    for (qsizetype k = 0; k < blocks.size() && k < names.size(); ++k) {
        const QString path = FileNameForStock(state, codes.value(k), names[k], folder);
        // Cleared for each stock, so a failure belongs to this stock. A block without quotes
        // leaves writeFailure empty and is not listed as unwritten.
        run.writeFailure.clear();
        if (WriteStockFile(run, path, std::move(blocks[k]), inOrder[size_t(k)])) {
            written = true;
            run.writtenStocks.insert(StockTag(names[k], codes.value(k)));
        } else if (!run.writeFailure.isEmpty())
            RecordUnwrittenStock(run, codes.value(k), names[k]);
    }
    return written;
}

// Without bDLlistFN this writes nothing and returns false. The header is added after cleaning, so
// a text of ten characters or fewer, header included, is not written.
bool WriteAllInOneFile(OutputRun& run, QString text)
{
    const AppState& state = run.state;
    QString folder;
    GetFolderOpslag(state, folder);
    if (!state.bDLlistFN)
        return false;
    const QString path = DLlistFileName(state, folder);
    text = CleanUpContent(std::move(text), state.bDecimalDot);
    AddHeader(text, state);
    if (text.size() <= 10)
        return false;
    RemoveEmptyLines(text, true, false);
    return WriteOutputFile(run, path, text);
}

// Runs on the first add(). m_opened is set first, so a failed open is not retried and every later
// piece is dropped.
bool AllInOneFile::open()
{
    m_opened = true;
    const AppState& state = m_run.state;
    QString folder;
    GetFolderOpslag(state, folder);
    m_failed = !state.bDLlistFN;
    if (m_failed)
        return false;
    m_path = DLlistFileName(state, folder);
    m_failed = !InsideStorageFolder(m_run, m_path);
    if (m_failed)
        return false;
    m_file = std::make_unique<OutputFile>(m_path);
    // The header goes first unless the text turns out to hold it already (see finish()).
    m_header = state.bAddHeader && !state.strHeaderText.isEmpty();
    // The open and the header write share one success check, and a failure fills m_failed and
    // writeFailure.
    return succeeded(m_file->open() && (!m_header || m_file->write(state.strHeaderText + kCrLf)));
}

void AllInOneFile::add(QString piece)
{
    if (!m_opened && !open())
        return;
    if (m_failed)
        return;
    const AppState& state = m_run.state;
    // Empty lines and line ends at the ends are none: the conversion writes neither.
    if (ChangeDecimalSign(piece, state.bDecimalDot))
        m_apostrophe = true;
    // This is tracked only while the header is written first: a body that also holds the header
    // text makes finish() rebuild the file in memory.
    if (m_header && !m_headerInText) {
        // Also where the header text would begin in one piece and end in the next.
        const QString& header = state.strHeaderText;
        // The last header-size-minus-one characters are enough to catch a header split across
        // pieces. For example, with header "ABCDEF", a piece ending "xyzAB" followed by one
        // starting "CDEFg" gives "xyzABCDEFg", which holds it.
        const qsizetype overlap = header.size() - 1;
        m_headerInText = piece.contains(header) || (m_tail + piece.first(qMin(overlap, piece.size()))).contains(header);
        // A piece shorter than the overlap is joined to the earlier tail, so the tail still covers
        // the last characters written.
        m_tail = piece.size() >= overlap ? piece.last(overlap) : (m_tail + piece).right(overlap);
    }
    // Counted after the decimal change, for the least-size check in finish().
    m_size += piece.size();
    // After a failed write, m_failed makes every later piece be dropped and finish() return false.
    succeeded(m_file->write(piece));
}

bool AllInOneFile::succeeded(bool ok)
{
    m_failed = !ok;
    if (m_failed)
        m_run.writeFailure = m_file->failure();
    return ok;
}

bool AllInOneFile::finish()
{
    // When nothing was added or the file failed, the file is dropped without commit and nothing is
    // recorded.
    if (!m_opened || m_failed) {
        m_file.reset();
        return false;
    }
    // The streamed file is kept as written only when no quoted dot needs mending and the body does
    // not hold the header text.
    if (m_apostrophe || m_headerInText)
        return finishInMemory();
    // This is the same least size as WriteAllInOneFile: the header with its CR LF plus the pieces
    // must exceed ten characters.
    if ((m_header ? m_run.state.strHeaderText.size() + kCrLf.size() : 0) + m_size <= 10) {
        m_file.reset();
        return false;
    }
    if (!succeeded(m_file->write(kCrLf) && m_file->commit()))
        return false;
    RecordWritten(m_run, m_path);
    return true;
}

bool AllInOneFile::finishInMemory()
{
    const AppState& state = m_run.state;
    QString text;
    // The flush makes the temporary file hold every piece before it is read back. The file is then
    // dropped without commit, and WriteOutputFile writes the finished text instead.
    const bool read = succeeded(m_file->flush()) && ReadFileFromDisk(m_file->temporaryPath(), text);
    m_file.reset();
    if (!read)
        return false;
    // Removes the header written at open, so AddHeader decides afresh and adds none when the body
    // already holds the header text.
    if (m_header)
        text.remove(0, state.strHeaderText.size() + kCrLf.size());
    if (m_apostrophe)
        MendQuotedDots(text);
    AddHeader(text, state);
    if (text.size() <= 10)
        return false;
    RemoveEmptyLines(text, true, false);
    return WriteOutputFile(m_run, m_path, text);
}

// count sets the progress range, and next hands out one date block per call until it returns
// false. With bList each date gets its own file; otherwise the blocks go into one fund's file,
// which is written only for a Hist run.
bool WriteGroupedPerDate(OutputRun& run, qsizetype count, const DateBlocks& next, const QString& tempFileName,
                         const QString& runKind)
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
        for (QString block; next(block);)
            blocks << block;
        QString path = CreateFileNameOneFund(state, blocks, tempFileName, folder);
        if (runKind == u"Hist")
            saved = SaveFileOneFund(run, blocks, path);
    }
    // After Stop the run says so itself; the write-permission advice would mislead.
    if (!saved && !state.bStop)
        ShowNotification(state.text(75), true);
    return saved;
}

bool SaveFilesFromDownloadList(OutputRun& run, const DateBlocks& next, const QString& folder)
{
    const AppState& state = run.state;
    bool allWritten = true;
    int done = 0;
    // Thousands of small files: events (and Stop) every few hundredths of a second, not per file.
    EventPacer pacer(run.view);
    for (QString block; next(block);) {
        // Blocks of five characters or fewer are skipped but still counted for progress.
        if (block.size() > 5) {
            const QString date = PrepareQuotesOfOneDate(block, state.strDelimiter);
            QString isoDate;
            // When the date cannot be converted to YYYY-MM-DD, the date as the block gives it
            // names the file.
            if (!ConvertDatum(state.strOutputDateFormat, QStringLiteral("YYYY-MM-DD"), date, isoDate, state.strTaal))
                isoDate = date;
            const QString path = CreateFileNameDlListPerDate(state, isoDate, folder);
            const QString text = CleanUpContent(std::move(block), state.bDecimalDot);
            // A cleaned text of ten characters or fewer is skipped without counting as a failure.
            // A failed write makes the result false, but the loop goes on.
            if (text.size() > 10 && !WriteOutputFile(run, path, text))
                allWritten = false;
        }
        run.view.SetProgressValue(++done);
        // Stop is looked at only when the pacer has let events run, and the function then returns
        // false at once.
        if (pacer.poll() && state.bStop)
            return false;
    }
    return allWritten;
}

bool SaveFileOneFund(OutputRun& run, const QStringList& blocks, QString& path)
{
    const AppState& state = run.state;
    // The blocks are joined with CR LF and the empty lines dropped, and the text is sorted by date
    // before the decimal change.
    QString text = blocks.join(kCrLf);
    RemoveEmptyLines(text, true, true);
    AddExtensionOrIndex(state, path);
    SortOutputText(text, state);
    text = CleanUpContent(std::move(text), state.bDecimalDot);
    // Reserved device names are handled after the extension or index is added, so the rule sees
    // the final name.
    if (IsReservedDeviceName(path))
        ApplyReservedNameRule(state, path, QString());
    const bool written = WriteOutputFile(run, path, text);
    run.view.SetProgressValue(int(blocks.size()));
    return written;
}
