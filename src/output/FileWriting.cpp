/*
 * Holds the steps that every output writer shares. These are checking that a path stays inside the
 * storage folder, writing a file and recording it once, marking every stock unwritten when a
 * shared file fails, adding the header, sorting by date, and switching to a decimal comma. The
 * decimal change happens in two stages: ChangeDecimalSign works on each character in place and can
 * run piece by piece, and MendQuotedDots runs only when an apostrophe was left.
 */
#include "output/FileWriting.h"

#include "convert/QuoteSort.h"
#include "convert/QuoteText.h"
#include "convert/TextScan.h"
#include "files/DiskRW.h"
#include "files/FileBasics.h"
#include "messages/ErrorScope.h"
#include "output/OutputFormat.h"
#include "output/OutputRun.h"
#include "state/AppState.h"

namespace {
const QString kProtectedDot = QStringLiteral("'.'");

bool StartsWithHeader(const QString& text, const QString& header)
{
    // The header counts only when it forms the whole first line: header "Date" does not match a
    // text that begins "Dates".
    return !header.isEmpty() && text.startsWith(header)
           && (text.size() == header.size() || QStringView(text).sliced(header.size()).startsWith(kCrLf));
}
}  // namespace

void ReplaceCommas(QString& text, const QString& delimiter)
{
    if (delimiter == u",")
        return;
    // A single-character delimiter is swapped in place, so the text keeps its size; a longer
    // delimiter makes the text grow through replace.
    if (delimiter.size() == 1)
        ReplaceEach(reinterpret_cast<char16_t*>(text.data()), text.size(), u',', delimiter[0].unicode());
    else if (text.contains(u','))
        text.replace(u',', delimiter);
}

void RecordWritten(OutputRun& run, const QString& path)
{
    // The set keeps each path from being listed twice; the list keeps the order of first writing.
    if (!run.written.contains(path)) {
        run.written.insert(path);
        run.writtenFiles << path;
    }
}

bool InsideStorageFolder(OutputRun& run, const QString& path)
{
    // The check is against the storage folder itself, not a per-list sub-folder.
    if (IsInsideFolder(run.state.strOpslagPad, path))
        return true;
    // The failure text is set before reporting, so WriteEveryStocksFiles sees that this file
    // failed.
    run.writeFailure = QStringLiteral("outside the storage folder");
    ErrorScope err(QStringLiteral("ConvertBas.WriteOutputFile"));
    return err.fail(AppError::PathAccess(QStringLiteral("outside the storage folder")),
                    QStringLiteral("sTemp=") + path);
}

bool WriteOutputFile(OutputRun& run, const QString& path, const QString& text)
{
    // Nothing touches the disk for a path outside the folder; a path is recorded only after a
    // successful write.
    if (!InsideStorageFolder(run, path) || !WriteFileToDisk(path, WriteMode::OutputBatch, text, run.writeFailure))
        return false;
    RecordWritten(run, path);
    return true;
}

bool WriteEveryStocksFiles(OutputRun& run, const QStringList& codes, const QStringList& names,
                           const std::function<bool()>& write)
{
    // Cleared so that only failures from this write count. Any single failure marks every listed
    // stock, even when other files were written.
    run.writeFailure.clear();
    const bool written = write();
    if (!run.writeFailure.isEmpty()) {
        for (qsizetype i = 0; i < codes.size(); ++i)
            RecordUnwrittenStock(run, codes[i], names.value(i));
    }
    return written;
}

void AddHeader(QString& text, const AppState& state)
{
    // The header text found anywhere in the text, not only at its start, stops it from being added
    // again.
    if (state.bAddHeader && !text.contains(state.strHeaderText))
        text = state.strHeaderText + kCrLf + text;
}

void SortOutputText(QString& text, const AppState& state)
{
    const int position = FieldColumn(state.strOutputFormat, u"Date");
    if (position < 0)
        return;
    const int headerLines = StartsWithHeader(text, state.strHeaderText) ? 1 : 0;
    SortDates(text, state.strOutputDateFormat, headerLines, position, state.bAscendingDates, state.strDelimiter, state);
    if (text.startsWith(kCrLf))
        text.remove(0, 2);
}

void ChangeDotsAndCommas(QString& text, bool decimalDot)
{
    // The second pass is skipped when no apostrophe is left.
    if (ChangeDecimalSign(text, decimalDot))
        MendQuotedDots(text);
}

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
        // The write position never passes the read position, because each replacement is no longer
        // than its match, so writing in place never overwrites unread characters. For example,
        // "AB'.'C 1.5" becomes "AB.C 1,5".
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
            if (c == u'P' && rest.startsWith(placeholder)) {
                data[to++] = u'.';
                from += placeholder.size();
                continue;
            }
            // Only apostrophes that are not part of a protected dot are noted.
            apostrophe = apostrophe || c == u'\'';
            data[to++] = c;
            ++from;
        }
        text.truncate(to);
    } else {
        // With a decimal dot the text is left unchanged; the result only reports whether it holds
        // an apostrophe.
        apostrophe = text.contains(u'\'');
    }
    return apostrophe;
}

void MendQuotedDots(QString& text)
{
    // Only one form is replaced: "','" when it occurs, otherwise "'.'". Either form becomes ".".
    if (text.contains(u"','"))
        text.replace(QStringLiteral("','"), QStringLiteral("."));
    else if (text.contains(kProtectedDot))
        text.replace(kProtectedDot, QStringLiteral("."));
}

QString CleanUpContent(QString text, bool decimalDot)
{
    // Empty lines and the line ends at both ends are removed before the decimal change runs.
    RemoveEmptyLines(text, true, true);
    ChangeDotsAndCommas(text, decimalDot);
    return text;
}
