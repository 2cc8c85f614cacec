#include "output/StockFileAppend.h"

#include "convert/QuoteSort.h"
#include "convert/QuoteText.h"
#include "files/DiskRW.h"
#include "files/FileBasics.h"
#include "files/LineFileReader.h"
#include "files/OutputFile.h"
#include "messages/Dialogs.h"
#include "messages/ErrorScope.h"
#include "output/FileWriting.h"
#include "output/OutputFormat.h"
#include "output/OutputRun.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUtf8StringView>

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

// How the merge goes, read a line at a time: (1) of the existing lines and then the new ones, empty
// ones left out, a line goes when a later one has its date (RemoveDoubles); (2) leading line-end
// characters of the first line left go; (3) a first line that is the header stays on top, and the
// others are checked as the date sort checks them (SortDates): when they are in order, or one of
// them lacks the delimiter, they are written as they are; else they are written as the sort
// writes them, which in order means the existing lines and the new ones merged by date.
//
// The existing lines are in date order when merging as they are read is possible at all: lines of
// one date then stand together, and wait there until the next date shows which of them a later
// line replaces. What a pass cannot know before it writes the first line (the file's encoding,
// whether the sort rewrites the lines, whether the first line stays, whether the text holds the
// header) it assumes, and learns on the way; where it assumed wrong (a file in Windows-1252, new
// days that fall between the file's own), the pass is made again knowing.

namespace {
// A file this small may hold kLeastStockText characters or fewer, which count as no file.
constexpr qint64 kTinyFile = 64;
// Existing lines of one date waiting together: more than this (no file of quotes has it) and the
// file is not merged as it is read.
constexpr qsizetype kLongestRun = qsizetype(8) << 20;
// Output goes to the file in pieces of about this size.
constexpr qsizetype kWritePiece = qsizetype(1) << 20;
// A pass finds at most three things it assumed wrong: the encoding, the sort (known only once the
// encoding is right) and then whether the sorted text holds the header.
constexpr int kMostPasses = 4;

// What the merge takes from the settings.
struct MergeRules {
    explicit MergeRules(const AppState& s)
        : state(s), position(FieldColumn(s.strOutputFormat, u"Date")), reader(s.strOutputDateFormat),
          sortedLine(s.strOutputDateFormat, position, s.strDelimiter, s.strTaal)
    {
    }
    // The date field that decides which lines are doubles.
    QStringView doublesDate(QStringView line) const { return DoublesDate(line, position, state.strDelimiter); }
    LineKey key(QStringView line) const
    {
        return KeyLine(line, position, state.strDelimiter, reader, state.strOutputDateFormat);
    }
    // Both, reading the date once where they are the same field (a one-character delimiter).
    QStringView doublesDate(QStringView line, const LineKey& key) const
    {
        if (!key.keyed || state.strDelimiter.size() != 1)
            return doublesDate(line);
        return line.contains(state.strDelimiter[0]) ? line.sliced(key.start, key.length) : QStringView();
    }
    // What lines of one date have in common: their key's number, whatever else the line holds.
    qint64 dateNumber(QStringView date, const LineKey& key, QStringView line) const
    {
        if (key.keyed && date.data() == line.data() + key.start && date.size() == key.length)
            return key.number;
        return DateOrderNumber(date, reader, state.strOutputDateFormat).value_or(0);
    }
    bool before(qint64 a, qint64 b) const { return state.bAscendingDates ? a < b : a > b; }

    const AppState& state;
    int position;
    DateKeyReader reader;
    SortedLineWriter sortedLine;
};

// The lines of a text split at CR LF, without the empty ones.
QList<QStringView> NonEmptyLines(QStringView text)
{
    QList<QStringView> lines;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(kCrLf, start);
        if (end < 0)
            end = text.size();
        if (end > start)
            lines << text.sliced(start, end - start);
        start = end + kCrLf.size();
    }
    return lines;
}

// Whether the sort compares a key as the merge does, by its number: an eight-digit key (a date of
// the plain shape, or one the general routine read) orders as text as its number does.
bool MergeableKey(const LineKey& key)
{
    return key.plain || (key.general.size() == 8 && std::all_of(key.general.cbegin(), key.general.cend(), [](QChar c) {
                             return c >= u'0' && c <= u'9';
                         }));
}

// The key a line's date is written back from.
QStringView KeyText(const LineKey& key)
{
    return key.plain ? QStringView(reinterpret_cast<const QChar*>(key.digits), 8) : QStringView(key.general);
}

// A line the sort keeps, with its key.
struct KeyedLine {
    QStringView text;
    LineKey key;
};

// The new lines, which come after every existing one: which of them outlive a later line of their
// date, the dates they hold (an existing line of such a date goes), and for merging them by date,
// the lines the sort keeps.
struct NewLines {
    NewLines(const QString& block, const MergeRules& rules) : lines(NonEmptyLines(block))
    {
        QHash<QStringView, qsizetype> last;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            keys.push_back(rules.key(lines[i]));
            const QStringView date = rules.doublesDate(lines[i], keys.back());
            if (!date.isEmpty())
                last.insert(date, i);
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const LineKey& key = keys[size_t(i)];
            const QStringView date = rules.doublesDate(lines[i], key);
            kept.push_back(date.isEmpty() || last.value(date) == i);
            if (!date.isEmpty()) {
                dates.insert(date);
                const qint64 number = rules.dateNumber(date, key, lines[i]);
                lowest = std::min(lowest.value_or(number), number);
                highest = std::max(highest.value_or(number), number);
            }
            if (!kept.back() || !key.keyed || (!key.plain && key.general.isEmpty()))
                continue;
            sortable = sortable && MergeableKey(key)
                       && (sorted.empty() || !rules.before(key.number, sorted.back().key.number));
            sorted.push_back({lines[i], key});
        }
    }

    // Whether an existing line of this date and its number goes for a new one: a line of the same
    // date has the same number, and most existing lines come before every new one.
    bool replace(QStringView date, qint64 number) const
    {
        return lowest && number >= *lowest && number <= *highest && dates.contains(date);
    }

    QList<QStringView> lines;
    std::vector<LineKey> keys;
    std::vector<bool> kept;
    QSet<QStringView> dates;
    std::optional<qint64> lowest, highest;  // the dates' numbers
    std::vector<KeyedLine> sorted;
    bool sortable = true;  // their keys are mergeable and in order
};

// What a pass assumes before it writes, and what it finds.
struct Plan {
    TextEncoding encoding = TextEncoding::System;
    bool sorted = false;               // the lines are written as the date sort writes them
    bool firstKept = true;             // the existing file's first line outlives the doubles
    std::optional<bool> headerInText;  // none: judged by the first line written
    bool operator==(const Plan&) const = default;
};

// An existing line waiting with the others of its date.
struct Waiting {
    QByteArray bytes;
    QString text;
    LineKey key;
    qsizetype dateAt = 0;
    qsizetype dateLength = 0;
    bool goes = false;  // a later line has its date

    QStringView date() const { return QStringView(text).sliced(dateAt, dateLength); }
};

// One pass over the existing file: reads it, merges, writes the result to a new file beside it.
class MergePass {
public:
    enum class End {
        Written,    // the file is replaced
        Unchanged,  // nothing to write: the file is left as it is
        Again,      // assumed wrong: another pass, with what this one found
        InMemory,   // the lines cannot be merged as they are read (not in date order)
        Failed,     // reading or writing failed (reported)
    };

    MergePass(OutputRun& run, const QString& path, const MergeRules& rules, const NewLines& fresh, const Plan& plan)
        : m_run(run), m_path(path), m_rules(rules), m_fresh(fresh), m_plan(plan), m_file(path)
    {
        // A pass in Windows-1252 knows the file is; one in UTF-8 finds out.
        m_found.encoding = m_plan.encoding;
        m_found.headerInText = false;
    }

    End run();
    const Plan& found() const { return m_found; }

private:
    void existingLine(QByteArrayView bytes);
    bool waitsWithItsDate(qint64 number);
    void releaseWaiting();
    void mergedLine(QStringView text, QByteArrayView bytes, const LineKey& key, bool fresh);
    void mergeByDate(QStringView text, const LineKey& key);
    void writeSorted(QStringView text, const LineKey& key);
    void writeLine(QStringView text, QByteArrayView bytes = {});
    bool flushOutput();
    End finish();

    OutputRun& m_run;
    const QString& m_path;
    const MergeRules& m_rules;
    const NewLines& m_fresh;
    Plan m_plan;
    Plan m_found;
    LineFileReader m_reader;
    OutputFile m_file;
    QByteArray m_output;
    bool m_failed = false;
    bool m_unordered = false;   // the existing lines are not in date order
    bool m_unsortable = false;  // sorted, the lines cannot be merged by date

    // (1) the doubles
    qsizetype m_lines = 0;  // existing and new, empty ones left out
    bool m_first = true;
    QString m_firstDate;
    QString m_text;
    std::vector<Waiting> m_waiting;
    qsizetype m_waitingCount = 0;
    qsizetype m_waitingBytes = 0;
    std::optional<qint64> m_waitingNumber;
    // (2) and (3): the merged lines, as the sort sees them
    bool m_started = false;
    qsizetype m_dataLines = 0;
    qint64 m_previous = 0;
    bool m_undelimited = false;
    bool m_broken = false;
    std::optional<qint64> m_lastMerged;  // sorted: the last existing line's number
    size_t m_nextFresh = 0;              // sorted: the next new line to merge in
    QString m_sortedText;
    // written
    bool m_wroteLine = false;
    qsizetype m_characters = 0;  // of the text as merging in memory holds it (CR LF between lines)
};

MergePass::End MergePass::run()
{
    if (!m_reader.open(m_path) || !m_file.open()) {
        m_run.writeFailure = m_file.failure().isEmpty() ? QStringLiteral("the file cannot be read") : m_file.failure();
        return End::Failed;
    }
    m_output.reserve(2 * kWritePiece);
    m_output += m_reader.byteOrderMark();
    for (QByteArrayView line; !m_unordered && !m_failed && m_reader.next(line);)
        existingLine(line);
    if (m_reader.failed()) {
        m_run.writeFailure = QStringLiteral("the file cannot be read");
        return End::Failed;
    }
    if (m_reader.tooLong() || m_unordered)
        return End::InMemory;
    releaseWaiting();
    for (qsizetype i = 0; i < m_fresh.lines.size(); ++i) {
        ++m_lines;
        if (m_fresh.kept[size_t(i)])
            mergedLine(m_fresh.lines[i], {}, m_fresh.keys[size_t(i)], true);
    }
    if (m_plan.sorted) {
        for (; m_nextFresh < m_fresh.sorted.size(); ++m_nextFresh)
            writeSorted(m_fresh.sorted[m_nextFresh].text, m_fresh.sorted[m_nextFresh].key);
    }
    return finish();
}

void MergePass::existingLine(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    ++m_lines;
    if (!DecodeText(bytes, m_plan.encoding, m_text))
        m_found.encoding = TextEncoding::Windows1252;
    LineKey key = m_rules.key(m_text);
    const QStringView date = m_rules.doublesDate(m_text, key);
    // The first line may be the header, whatever its date field holds: it waits for nothing, and
    // whether a later line has its date is told by the end.
    if (m_first) {
        m_first = false;
        m_firstDate = date.toString();
        if (!date.isEmpty() && m_fresh.dates.contains(date))
            m_found.firstKept = false;
        if (m_plan.firstKept)
            mergedLine(m_text, bytes, key, false);
        return;
    }
    if (!date.isEmpty() && date == m_firstDate)
        m_found.firstKept = false;
    if (!date.isEmpty() && !waitsWithItsDate(m_rules.dateNumber(date, key, m_text)))
        return;
    if (size_t(m_waitingCount) == m_waiting.size())
        m_waiting.emplace_back();
    Waiting& waiting = m_waiting[size_t(m_waitingCount++)];
    waiting.bytes.resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), waiting.bytes.begin());
    waiting.dateAt = date.isEmpty() ? 0 : date.data() - m_text.constData();
    waiting.dateLength = date.size();
    waiting.key = std::move(key);
    std::swap(waiting.text, m_text);
    m_waitingBytes += bytes.size();
    m_unordered = m_unordered || m_waitingBytes > kLongestRun;
}

// Lines of the same date have the same number, so in a file in date order they stand together:
// a line of another date releases those waiting. One out of order ends the pass.
bool MergePass::waitsWithItsDate(qint64 number)
{
    if (m_waitingNumber && number != *m_waitingNumber) {
        if (m_rules.before(number, *m_waitingNumber)) {
            m_unordered = true;
            return false;
        }
        releaseWaiting();
    }
    m_waitingNumber = number;
    return true;
}

// Of the waiting lines of one date only the last stays, unless a new line has the date too.
void MergePass::releaseWaiting()
{
    const auto waiting = std::span(m_waiting).first(size_t(m_waitingCount));
    for (Waiting& line : waiting)
        line.goes = !line.date().isEmpty() && m_fresh.replace(line.date(), *m_waitingNumber);
    if (waiting.size() > 1) {
        QHash<QStringView, size_t> last;
        for (size_t i = 0; i < waiting.size(); ++i) {
            if (!waiting[i].date().isEmpty())
                last.insert(waiting[i].date(), i);
        }
        for (size_t i = 0; i < waiting.size(); ++i)
            waiting[i].goes = waiting[i].goes || (!waiting[i].date().isEmpty() && last.value(waiting[i].date()) != i);
    }
    for (const Waiting& line : waiting) {
        if (!line.goes)
            mergedLine(line.text, line.bytes, line.key, false);
    }
    m_waitingCount = 0;
    m_waitingBytes = 0;
    m_waitingNumber.reset();
}

// A line of the merged text, in its order: existing lines with their bytes, then the new ones.
void MergePass::mergedLine(QStringView text, QByteArrayView bytes, const LineKey& lineKey, bool fresh)
{
    const LineKey* keyOfLine = &lineKey;
    std::optional<LineKey> stripped;
    if (!m_started) {
        qsizetype lead = 0;
        while (lead < text.size() && (text[lead] == u'\r' || text[lead] == u'\n'))
            ++lead;
        if (lead == text.size())
            return;
        if (lead > 0) {
            text = text.sliced(lead);
            bytes = bytes.isEmpty() ? bytes : bytes.sliced(lead);
            stripped = m_rules.key(text);
            keyOfLine = &*stripped;
        }
        m_started = true;
        // Merging by date starts from an existing line.
        m_unsortable = m_unsortable || (m_plan.sorted && fresh);
        if (!m_rules.state.strHeaderText.isEmpty() && text == m_rules.state.strHeaderText) {
            if (m_plan.sorted) {
                m_sortedText = text.toString();
                RemoveBlanksAfterDelimiter(m_sortedText, m_rules.state.strDelimiter);
                text = m_sortedText;
                bytes = {};
            }
            writeLine(text, bytes);
            return;
        }
    }
    const LineKey& key = *keyOfLine;
    if (!(key.keyed && m_rules.position > 0) && !ContainsDelimiter(text, m_rules.state.strDelimiter))
        m_undelimited = true;
    if (m_dataLines++ > 0 && m_rules.before(key.number, m_previous))
        m_broken = true;
    m_previous = key.number;
    if (!m_plan.sorted)
        writeLine(text, bytes);
    else if (!fresh)
        mergeByDate(text, key);
}

// Sorted, the existing lines (in order) and the new ones (in order) are merged by date, an
// existing line first where the dates are the same, as the stable sort has it; lines without a
// date the sort can read go.
void MergePass::mergeByDate(QStringView text, const LineKey& key)
{
    if (!key.keyed || (!key.plain && key.general.isEmpty()))
        return;
    if (!MergeableKey(key) || !m_fresh.sortable || (m_lastMerged && m_rules.before(key.number, *m_lastMerged))) {
        m_unsortable = true;
        return;
    }
    m_lastMerged = key.number;
    for (; m_nextFresh < m_fresh.sorted.size() && m_rules.before(m_fresh.sorted[m_nextFresh].key.number, key.number);
         ++m_nextFresh)
        writeSorted(m_fresh.sorted[m_nextFresh].text, m_fresh.sorted[m_nextFresh].key);
    writeSorted(text, key);
}

void MergePass::writeSorted(QStringView text, const LineKey& key)
{
    m_sortedText.resize(0);
    m_rules.sortedLine.append(m_sortedText, text, key.start, key.length, KeyText(key), key.plain);
    RemoveBlanksAfterDelimiter(m_sortedText, m_rules.state.strDelimiter);
    writeLine(m_sortedText);
}

// Writes a line of the result in the file's form: existing lines as their bytes, unless the sort
// rewrote them. The first line decides whether the header goes on top, unless a pass found out.
void MergePass::writeLine(QStringView text, QByteArrayView bytes)
{
    const QString& header = m_rules.state.strHeaderText;
    const bool holdsHeader = !header.isEmpty() && text.contains(header);
    m_found.headerInText = *m_found.headerInText || holdsHeader;
    if (!m_wroteLine) {
        if (!m_plan.headerInText)
            m_plan.headerInText = holdsHeader;
        if (m_rules.state.bAddHeader && !header.isEmpty() && !*m_plan.headerInText) {
            m_output += EncodeText(header, m_plan.encoding);
            m_output += m_reader.lineEnd();
        }
    } else {
        m_output += m_reader.lineEnd();
        m_characters += kCrLf.size();
    }
    m_wroteLine = true;
    m_characters += text.size();
    if (!bytes.isEmpty())
        m_output += bytes;
    else
        m_output += EncodeText(text, m_plan.encoding);
    if (m_output.size() >= kWritePiece)
        flushOutput();
}

bool MergePass::flushOutput()
{
    m_failed = m_failed || !m_file.write(m_output);
    m_output.resize(0);
    return !m_failed;
}

MergePass::End MergePass::finish()
{
    if (m_failed) {
        m_run.writeFailure = m_file.failure();
        return End::Failed;
    }
    if (m_unordered)
        return End::InMemory;
    // One line in all is nothing to merge.
    if (m_lines < 2)
        return End::Unchanged;
    m_found.sorted = m_broken && !m_undelimited;
    // Lines that cannot be merged by date matter only where the sort is needed after all.
    if (m_unsortable && m_found.sorted)
        return End::InMemory;
    if (!m_wroteLine)
        m_found.headerInText = m_plan.headerInText;
    if (m_found != m_plan)
        return End::Again;
    if (m_undelimited)
        ShowNotification(m_run.state.text(TextId::UnsortableDelimiter) + m_run.state.strDelimiter
                         + m_run.state.text(TextId::UnsortableDelimiterEnd));
    if (m_characters <= kLeastStockText)
        return End::Unchanged;
    m_output += m_reader.lineEnd();
    if (!flushOutput() || !m_file.commit()) {
        m_run.writeFailure = m_file.failure();
        return End::Failed;
    }
    RecordWritten(m_run, m_path);
    return End::Written;
}
}  // namespace

namespace {
// No file, or one of kLeastStockText characters or fewer: the new lines alone, as a new file.
bool WriteNewLines(OutputRun& run, const QString& path, const QString& block)
{
    ErrorScope err(QStringLiteral("ConvertBas.AppendedString"));
    err.step(80);
    QString text = block;
    SortOutputText(text, run.state);
    const bool hasQuotes = text.size() > kLeastStockText;
    AddHeader(text, run.state);
    RemoveEmptyLines(text, true, false);
    return hasQuotes && WriteOutputFile(run, path, text);
}

// Whether a file holds kLeastStockText characters or fewer, which count as none.
bool HoldsNothing(const QString& path, qint64 size)
{
    QString text;
    return size <= kTinyFile && ReadFileFromDisk(path, text) && text.size() <= kLeastStockText;
}

// The lines of a text joined by CR LF instead of `lineEnd`, or the other way round.
QString WithLineEnd(QString text, const QString& from, const QString& to)
{
    return from == to ? text : text.replace(from, to);
}

// The whole file and the new lines merged in memory, for a file whose lines are not in date order.
bool MergeWhole(OutputRun& run, const QString& path, const QString& block, int position)
{
    const AppState& state = run.state;
    ErrorScope err(QStringLiteral("ConvertBas.AppendedString"));
    err.step(10);
    LineFileReader form;
    QFile file(path);
    QByteArray bytes;
    if (!form.open(path) || !file.open(QIODevice::ReadOnly) || (bytes = file.readAll()).size() < file.size()) {
        run.writeFailure = QStringLiteral("the file cannot be read");
        return file.error() != QFileDevice::NoError && err.fail(FileError(file), path);
    }
    const TextEncoding encoding =
        QUtf8StringView(bytes).isValidUtf8() ? TextEncoding::System : TextEncoding::Windows1252;
    const QString lineEnd = QString::fromLatin1(form.lineEnd());
    QString existing;
    DecodeText(QByteArrayView(bytes).sliced(form.byteOrderMark().size()), encoding, existing);
    bytes.clear();
    QString merged = WithLineEnd(std::move(existing), lineEnd, kCrLf) + kCrLf + block;
    RemoveEmptyLines(merged, true, true);
    if (!RemoveDoubles(merged, position, state.strDelimiter))
        return false;
    err.step(40);
    SortOutputText(merged, state);
    const bool hasQuotes = merged.size() > kLeastStockText;
    AddHeader(merged, state);
    RemoveEmptyLines(merged, true, false);
    if (!hasQuotes)
        return false;
    OutputFile out(path);
    if (!out.open()
        || !out.write(form.byteOrderMark().toByteArray() + EncodeText(WithLineEnd(merged, kCrLf, lineEnd), encoding)
                      + form.lineEnd().toByteArray())
        || !out.commit()) {
        run.writeFailure = out.failure();
        return false;
    }
    RecordWritten(run, path);
    return true;
}

// A file too large to merge in memory whose lines are not in date order stays as it is.
bool LeaveUnordered(OutputRun& run, const QString& path)
{
    ErrorScope err(QStringLiteral("ConvertBas.AppendedString"));
    err.step(40);
    run.writeFailure = QStringLiteral("the file is not in date order and too large to sort");
    return err.fail(AppError::InvalidCall(run.writeFailure), path);
}
}  // namespace

bool AppendStockFile(OutputRun& run, const QString& path, const QString& block, qint64 wholeMergeLimit)
{
    const AppState& state = run.state;
    ErrorScope err(QStringLiteral("ConvertBas.AppendedString"));
    run.view.SetActivity(state.text(TextId::Appending));
    err.step(10);
    if (!InsideStorageFolder(run, path))
        return false;
    const QFileInfo existing(path);
    if (!existing.exists())
        return WriteNewLines(run, path, block);
    // A file that is there but cannot be read is left as it is rather than replaced by the new
    // days alone (opening it has told why).
    if (!LineFileReader().open(path)) {
        run.writeFailure = QStringLiteral("the file cannot be read");
        if (existing.isDir())
            err.fail(AppError::PathAccess(QStringLiteral("a folder has its name")), path);
        return false;
    }
    if (HoldsNothing(path, existing.size()))
        return WriteNewLines(run, path, block);
    err.step(20);
    const MergeRules rules(state);
    if (rules.position < 0) {
        run.writeFailure = QStringLiteral("no date column to merge by");
        return err.fail(AppError::InvalidCall(run.writeFailure), path);
    }
    // Nothing tells one line's date from another's.
    if (state.strDelimiter.isEmpty())
        return false;
    const NewLines fresh(block, rules);
    Plan plan;
    for (int pass = 0; pass < kMostPasses; ++pass) {
        MergePass merge(run, path, rules, fresh, plan);
        const MergePass::End end = merge.run();
        if (end == MergePass::End::Again) {
            plan = merge.found();
            continue;
        }
        if (end != MergePass::End::InMemory)
            return end == MergePass::End::Written;
        break;
    }
    return existing.size() <= wholeMergeLimit ? MergeWhole(run, path, block, rules.position)
                                              : LeaveUnordered(run, path);
}
