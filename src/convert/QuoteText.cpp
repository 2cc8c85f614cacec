/*
 * Converts provider download text into the standard quote text declared in QuoteText.h: it
 * normalises line ends, collapses empty lines, reverses line order, assembles header-plus-data
 * blocks, trims decimals and rewrites provider CSV lines into seven fields. The in-place writers
 * (WriteNormalizedLine, AppendTrimmedDecimals) write into a buffer sized beforehand, then truncate
 * it to the returned end pointer.
 */
#include "convert/QuoteText.h"

#include "convert/TextScan.h"

#include <algorithm>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

bool Unix2DOS(QString& text)
{
    QString out;
    // The extra sixteenth leaves room for LF-only ends growing to CR LF without a reallocation.
    out.reserve(text.size() + text.size() / 16 + 2);
    // ForEachLine yields only non-empty lines, so "a\n\nb\n" becomes "a\r\nb", with no line break
    // at either end.
    ForEachLine(text, [&](QStringView line) {
        if (!out.isEmpty())
            out += kCrLf;
        out += line;
    });
    text = std::move(out);
    return true;
}

void RemoveEmptyLines(QString& text, bool trimEnd, bool trimStart)
{
    // A run of CR LF pairs collapses to one pair; this is what repeatedly replacing
    // CR LF CR LF by CR LF converges to. The text is rewritten in place, front to back.
    qsizetype run = IndexOfDoubleCrLf(text, 0);
    // Nothing is written unless a double CR LF exists, so text without one is left untouched.
    if (run >= 0) {
        char16_t* p = reinterpret_cast<char16_t*>(text.data());
        const qsizetype n = text.size();
        qsizetype to = run;
        qsizetype from = run;
        // The text is compacted front to back, and to never passes from, so the overlapping
        // std::copy reads each character before it is overwritten.
        while (from < n) {
            // p[from] starts a run of CR LF pairs: keep one.
            p[to++] = u'\r';
            p[to++] = u'\n';
            from += 2;
            // Example "a\r\n\r\n\r\nb": the run starts at 1, one pair is kept at 1, from skips to
            // 7, and "b" moves to 3, giving "a\r\nb".
            while (from + 1 < n && p[from] == u'\r' && p[from + 1] == u'\n')
                from += 2;
            const qsizetype next = IndexOfDoubleCrLf(QStringView(p, n), from);
            const qsizetype end = next < 0 ? n : next;
            std::copy(p + from, p + end, p + to);
            to += end - from;
            from = end;
        }
        text.truncate(to);
    }
    // After collapsing, at most one pair can remain at either end, so a single removal suffices.
    if (trimStart && text.startsWith(kCrLf))
        text.remove(0, 2);
    if (trimEnd && text.endsWith(kCrLf))
        text.chop(2);
}

void AppendFinishedBlock(QString& out, const QStringList& lines, const QString& header, bool providerAscending,
                         bool wantAscending)
{
    // The 4 is the CR LF after the header plus the final CR LF, and each line adds 2 for its
    // separator.
    qsizetype size = header.size() + 4;
    for (const QString& line : lines)
        size += line.size() + 2;
    out.reserve(out.size() + size);
    out += header;
    out += kCrLf;
    const bool reverse = providerAscending != wantAscending;
    bool any = false;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString& line = lines[reverse ? lines.size() - 1 - k : k];
        // Empty lines are skipped and separators go only between kept lines. For {"a","","b"}
        // reversed, the block is "H\r\nb\r\na\r\n".
        if (line.isEmpty())
            continue;
        if (any)
            out += kCrLf;
        out += line;
        any = true;
    }
    out += kCrLf;
}

QString FinishBlock(const QStringList& lines, const QString& header, bool providerAscending, bool wantAscending)
{
    QString out;
    AppendFinishedBlock(out, lines, header, providerAscending, wantAscending);
    return out;
}

void AppendTrimmedDecimals(QString& out, QStringView number)
{
    const qsizetype size = out.size();
    // WriteTrimmedDecimals may write up to two characters beyond the number. The pointer is taken
    // after resize, because resize can reallocate.
    out.resize(size + number.size() + 2);
    char16_t* begin = reinterpret_cast<char16_t*>(out.data());
    out.truncate(WriteTrimmedDecimals(begin + size, number) - begin);
}

void TrimDecimals(QString& number)
{
    // Returning early here means a number without a point costs no allocation.
    if (!number.contains(u'.'))
        return;
    QString out;
    out.reserve(number.size() + 2);
    AppendTrimmedDecimals(out, number);
    number = std::move(out);
}

QStringView CsvField(QStringView line, qsizetype index)
{
    qsizetype start = 0;
    for (qsizetype k = 0; k < index; ++k) {
        const qsizetype comma = line.indexOf(u',', start);
        if (comma < 0)
            return {};
        start = comma + 1;
    }
    const qsizetype end = line.indexOf(u',', start);
    return end < 0 ? line.sliced(start) : line.sliced(start, end - start);
}

char16_t* WriteNormalizedLine(char16_t* out, QStringView line, bool vandaag, int volumeColumn)
{
    QStringView fields[5];
    QStringView volume;
    qsizetype index = 0;
    // Scanning stops after the close (column 4) or the volume column, whichever is later. Fields a
    // short line lacks stay empty views.
    const qsizetype last = std::max(4, volumeColumn);
    const char16_t* p = reinterpret_cast<const char16_t*>(line.data());
    const qsizetype n = line.size();
    qsizetype start = 0;
    while (true) {
        qsizetype end = start;
        while (end < n && p[end] != u',')
            ++end;
        const QStringView field(p + start, end - start);
        if (index < 5)
            fields[index] = field;
        if (index == volumeColumn)
            volume = field;
        if (++index > last || end >= n)
            break;
        start = end + 1;
    }
    QStringView date = fields[0];
    if (vandaag) {
        const qsizetype space = date.indexOf(u' ');
        if (space >= 0)
            date = date.first(space);
    }
    out = WriteText(out, date);
    // Example "d,1.5,2,1,1.250,300" becomes "d,1.50,2,1,1.25,1.25,300": the close is written twice
    // and the volume is copied unchanged.
    for (int k = 1; k <= 4; ++k) {
        *out++ = u',';
        out = WriteTrimmedDecimals(out, fields[k]);
    }
    *out++ = u',';
    out = WriteTrimmedDecimals(out, fields[4]);
    *out++ = u',';
    return WriteText(out, volume);
}

QString NormalizeLine(QStringView line, bool vandaag, int volumeColumn)
{
    // The buffer is left uninitialised because WriteNormalizedLine overwrites everything up to the
    // end it returns.
    QString out(NormalizedLineMax(line, volumeColumn), Qt::Uninitialized);
    char16_t* begin = reinterpret_cast<char16_t*>(out.data());
    out.truncate(WriteNormalizedLine(begin, line, vandaag, volumeColumn) - begin);
    return out;
}

bool ReverseLines(QString& text)
{
    if (!text.contains(kCrLf))
        return false;
    // A trailing CR LF leaves an empty last piece. After reversal, that piece produces a leading
    // CR LF, which is removed below together with the trailing pair. For example, "a\r\nb" becomes
    // "b\r\na".
    QStringList lines = text.split(kCrLf);
    std::reverse(lines.begin(), lines.end());
    QString out;
    out.reserve(text.size() + 2);
    for (const QString& line : lines) {
        out += line;
        out += kCrLf;
    }
    RemoveEmptyLines(out, true, false);
    if (out.startsWith(kCrLf))
        out.remove(0, 2);
    text = std::move(out);
    return true;
}

int FindHeaderColumns(QStringView line, bool alphaVantage)
{
    const QStringView mark = alphaVantage ? QStringView(u"timestamp,open") : QStringView(u",date,");
    // indexOf returns -1 when the mark is absent, so the result is 0 for data lines. For example,
    // ",date," found at index 1 gives 2.
    return int(line.indexOf(mark, 0, Qt::CaseInsensitive) + 1);
}
