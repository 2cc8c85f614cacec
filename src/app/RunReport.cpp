/*
 * Turns a run's outcome into report rows, writes them as the CSV report file, reads them back, and
 * folds a retry's rows into an earlier report. ReportRows builds the rows and adds findings from
 * changed histories and failed checks. ReportCsv and ReadReportCsv share one eight-field layout
 * and the outcome words of kOutcomeWords. RetryEntries picks the failed and unasked codes a retry
 * asks for, and WithRetried puts the retry's new rows back in their old places.
 */
#include "app/RunReport.h"

#include "files/DiskRW.h"
#include "state/AppState.h"

#include <QFile>
#include <QSet>

#include <array>
#include <utility>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// Eight columns; ReadReportCsv skips the first line as this header and keeps only lines with
// exactly eight fields.
const QString kHeader = QStringLiteral("Code,Name,Outcome,Reason,Lines,First,Last,File");

// In the order of the enumeration.
constexpr std::array<const char*, 7> kOutcomeWords{"written", "appended",  "rewritten", "no quotes",
                                                   "failed",  "not asked", "not saved"};

QString CsvField(const QString& field)
{
    // A field with no comma, quote, CR or LF is written bare; otherwise it is wrapped in quotes
    // with each inner quote doubled, so say "hi" becomes "say ""hi""".
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    return u'"' + QString(field).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

// The fields of one CSV line, quotes taken off.
QStringList CsvFields(QStringView line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Inside quotes a doubled quote stands for one literal quote and its second half is
        // skipped; any other quote toggles the quoted state, so a comma separates fields only
        // outside quotes. Example: "a,""b""",c gives the fields a,"b" and c.
        if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
            field += u'"';
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            fields << std::exchange(field, QString());
        } else {
            field += c;
        }
    }
    // The last field has no comma after it, so it is added here; an empty line therefore gives one
    // empty field.
    fields << field;
    return fields;
}

QString Tag(const ReportRow& row)
{
    return StockTag(row.name, row.code);
}

// What the run found of a written code's quotes: a history that changed at the source (the file
// rewritten whole, or only appended to), quote lines that failed the checks.
void AddFindings(const RunOutcome& outcome, const QSet<QString>& suspicious, ReportRow& row)
{
    QStringList findings;
    for (const ChangedHistory& changed : outcome.changedHistory) {
        if (changed.code != row.code)
            continue;
        // Only a rewritten file turns the outcome into Rewritten; an appended one keeps its
        // outcome, and the finding alone says the file was not rewritten.
        if (changed.rewritten)
            row.outcome = CodeOutcome::Rewritten;
        findings << QStringLiteral("history changed at the source: close of %1 %2 in the file, %3 at the source%4")
                        .arg(changed.day.toString(Qt::ISODate))
                        .arg(changed.fileClose)
                        .arg(changed.sourceClose)
                        .arg(changed.rewritten ? QString() : QStringLiteral(", the file not rewritten"));
    }
    if (suspicious.contains(row.code))
        findings << QStringLiteral("suspicious quotes: see Pricegleaner-Checks.log");
    // Several findings are joined with "; "; with none the reason stays empty, and NeedsALook then
    // goes by the outcome alone.
    row.reason = findings.join(QStringLiteral("; "));
}
}  // namespace

QList<ReportRow> ReportRows(const RunOutcome& outcome)
{
    QList<ReportRow> rows;
    // A set of the codes with failed checks, so each written code is looked up once instead of
    // scanning the list.
    const QSet<QString> suspicious(outcome.failedChecks.cbegin(), outcome.failedChecks.cend());
    for (const WrittenCode& code : outcome.writtenCodes) {
        ReportRow row{code.code, code.name, code.outcome, QString(), code.lines, code.first, code.last, code.file};
        AddFindings(outcome, suspicious, row);
        rows.append(row);
    }
    // Missing codes follow every written one, with zero lines, no dates and no file; their reason
    // is taken from the outcome as it is.
    for (const MissingCode& code : outcome.missing)
        rows.append({code.code, code.name, code.outcome, code.reason, 0, {}, {}, {}});
    return rows;
}

QString OutcomeWord(CodeOutcome outcome)
{
    // Indexes the word table by the enumeration's value, so the table has to keep the
    // enumeration's order and size.
    return QString::fromLatin1(kOutcomeWords[static_cast<size_t>(outcome)]);
}

std::optional<CodeOutcome> OutcomeOfWord(QStringView word)
{
    // An unknown word gives nullopt, and ReadReportCsv then drops the row.
    for (size_t i = 0; i < kOutcomeWords.size(); ++i) {
        if (word == QLatin1String(kOutcomeWords[i]))
            return static_cast<CodeOutcome>(i);
    }
    return std::nullopt;
}

bool NeedsALook(const ReportRow& row)
{
    return row.outcome != CodeOutcome::Written || !row.reason.isEmpty();
}

bool AskedAgain(const ReportRow& row)
{
    return row.outcome == CodeOutcome::Failed || row.outcome == CodeOutcome::NotAsked;
}

QStringList RetryEntries(const QList<ReportRow>& rows)
{
    QStringList entries;
    for (const ReportRow& row : rows) {
        if (AskedAgain(row))
            entries << row.code + u',' + row.name;
    }
    return entries;
}

QList<ReportRow> WithRetried(QList<ReportRow> report, const QList<ReportRow>& retried)
{
    QSet<QString> placed;
    for (ReportRow& row : report) {
        for (const ReportRow& again : retried) {
            // A report row is replaced only when it failed or was not asked, and only by the first
            // retried row with the same tag; once a tag is placed, a later report row with that
            // tag keeps its old contents.
            if (AskedAgain(row) && Tag(again) == Tag(row) && !placed.contains(Tag(again))) {
                row = again;
                placed.insert(Tag(again));
                break;
            }
        }
    }
    // A retried row whose tag was not placed is appended at the end, in the retry's order.
    for (const ReportRow& again : retried) {
        if (!placed.contains(Tag(again)))
            report.append(again);
    }
    return report;
}

QString ReportCsv(const QList<ReportRow>& rows)
{
    QStringList lines{kHeader};
    for (const ReportRow& row : rows) {
        // Zero lines become an empty field; reading it back with toLongLong gives 0 again, so the
        // round trip holds.
        const QStringList fields{row.code,
                                 row.name,
                                 OutcomeWord(row.outcome),
                                 row.reason,
                                 row.lines > 0 ? QString::number(row.lines) : QString(),
                                 row.first.toString(Qt::ISODate),
                                 row.last.toString(Qt::ISODate),
                                 row.file};
        QStringList quoted;
        for (const QString& field : fields)
            quoted << CsvField(field);
        lines << quoted.join(u',');
    }
    // Lines are joined with CR LF, with no line end after the last.
    return lines.join(kCrLf);
}

QList<ReportRow> ReadReportCsv(const QString& text)
{
    QList<ReportRow> rows;
    const QStringList lines = text.split(u'\n');
    // Starts at 1 to skip the header. Splitting on LF and then chopping a trailing CR reads both
    // LF and CR LF files.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringView line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList f = CsvFields(line);
        const std::optional<CodeOutcome> outcome = OutcomeOfWord(f.value(2));
        // f.value(2) gives an empty string for a short line, so the size check and the word check
        // can safely run together; a blank trailing line has one field and is dropped.
        if (f.size() != 8 || !outcome)
            continue;
        // Text that is not a number gives 0 lines, and text that is not an ISO date gives a null
        // QDate.
        rows.append({f[0], f[1], *outcome, f[3], f[4].toLongLong(), QDate::fromString(f[5], Qt::ISODate),
                     QDate::fromString(f[6], Qt::ISODate), f[7]});
    }
    return rows;
}

QString ReportPath(const AppState& state)
{
    // The file name is appended directly to sDocumentsFolder; no separator is added here.
    return state.sDocumentsFolder + QStringLiteral("Pricegleaner-Report.csv");
}

bool WriteReport(const AppState& state, const QList<ReportRow>& rows)
{
    return WriteFileToDisk(ReportPath(state), WriteMode::Output, ReportCsv(rows));
}

QList<ReportRow> ReadReport(const AppState& state)
{
    QString text;
    // A missing file and a failed read both give an empty report.
    if (!QFile::exists(ReportPath(state)) || !ReadFileFromDisk(ReportPath(state), text))
        return {};
    return ReadReportCsv(text);
}
