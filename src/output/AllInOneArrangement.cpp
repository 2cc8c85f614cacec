#include "output/AllInOneArrangement.h"

#include "convert/QuoteText.h"
#include "files/DiskRW.h"
#include "output/FileNames.h"
#include "output/FileWriting.h"
#include "output/OutputRun.h"
#include "state/AppState.h"

#include <utility>

namespace {
// The whole output text in one file, as AllInOneFile writes it piece by piece.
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
    if (text.size() <= kLeastFileText)
        return false;
    RemoveEmptyLines(text, true, false);
    return WriteOutputFile(run, path, text);
}
}  // namespace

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
    if (m_header && !m_headerInText) {
        // Also where the header text would begin in one piece and end in the next.
        const QString& header = state.strHeaderText;
        const qsizetype overlap = header.size() - 1;
        m_headerInText = piece.contains(header) || (m_tail + piece.first(qMin(overlap, piece.size()))).contains(header);
        m_tail = piece.size() >= overlap ? piece.last(overlap) : (m_tail + piece).right(overlap);
    }
    m_size += piece.size();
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
    if (!m_opened || m_failed) {
        m_file.reset();
        return false;
    }
    if (m_apostrophe || m_headerInText)
        return finishInMemory();
    if ((m_header ? m_run.state.strHeaderText.size() + kCrLf.size() : 0) + m_size <= kLeastFileText) {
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
    const bool read = succeeded(m_file->flush()) && ReadFileFromDisk(m_file->temporaryPath(), text);
    m_file.reset();
    if (!read)
        return false;
    if (m_header)
        text.remove(0, state.strHeaderText.size() + kCrLf.size());
    if (m_apostrophe)
        MendQuotedDots(text);
    AddHeader(text, state);
    if (text.size() <= kLeastFileText)
        return false;
    RemoveEmptyLines(text, true, false);
    return WriteOutputFile(m_run, m_path, text);
}

void AllInOneArrangement::add(const QuoteLine& line)
{
    // A line that comes out empty leaves no line end behind either.
    const bool follows = !m_out.isEmpty() || m_streaming;
    line.appendTo(m_out, follows ? QStringView(kCrLf) : QStringView());
}

// The text converted so far goes to the file, once it is sure to be written.
void AllInOneArrangement::handOver()
{
    if (!m_streaming && (m_soFar.keptOrder.empty() || m_out.size() <= kLeastConvertedText))
        return;
    m_streaming = true;
    m_handed = std::exchange(m_out, QString());
    m_out.reserve(m_handed->capacity());
}

void AllInOneArrangement::write()
{
    if (!m_handed)
        return;
    QString piece = std::move(*m_handed);
    m_handed.reset();
    ReplaceCommas(piece, m_settings.strDelimiter);
    m_file.add(std::move(piece));
}

bool AllInOneArrangement::finish()
{
    return WriteEveryStocksFiles(m_run, m_soFar.codes, m_soFar.names, [this] { return finishText(); });
}

bool AllInOneArrangement::finishText()
{
    if (m_streaming) {
        handOver();
        write();
        return m_file.finish();
    }
    QString converted = std::exchange(m_out, QString());
    RemoveEmptyLines(converted, true, true);
    if (converted.size() <= kLeastConvertedText)
        return false;
    ReplaceCommas(converted, m_settings.strDelimiter);
    return WriteAllInOneFile(m_run, std::move(converted));
}
