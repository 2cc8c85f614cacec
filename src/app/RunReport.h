#pragma once

#include "state/RunOutcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct AppState;

// One row of a run's report: a code of the run, what became of it and why, and where its quotes went.
struct ReportRow {
    QString code;
    QString name;
    CodeOutcome outcome = CodeOutcome::Failed;
    QString reason;
    qsizetype lines = 0;
    QDate first, last;
    QString file;

    friend bool operator==(const ReportRow&, const ReportRow&) = default;
};

// The report of a run: a row per code, the written ones first.
QList<ReportRow> ReportRows(const RunOutcome& outcome);

// The word of an outcome in the report file ("written", "no quotes", ...), English in every
// language, so that scripts can read it; and back.
QString OutcomeWord(CodeOutcome outcome);
std::optional<CodeOutcome> OutcomeOfWord(QStringView word);

// Everything but a file written anew without a finding asks a person to look.
bool NeedsALook(const ReportRow& row);
// A code that failed or was not asked is asked again; one the source has no quotes of is not.
bool AskedAgain(const ReportRow& row);
// The entries "code,name" of the codes a retry asks for, in the report's order.
QStringList RetryEntries(const QList<ReportRow>& rows);
// The report after a retry: each retried code's row gives way to its new one, in its place; a
// code the retry met that the report did not have is added at the end.
QList<ReportRow> WithRetried(QList<ReportRow> report, const QList<ReportRow>& retried);

// The report file's text: the header line, one row per code, fields quoted where they hold a
// comma or a quote; CR LF between the lines (the file's writer ends the last). And the rows of such
// a text (lines that cannot be rows left out).
QString ReportCsv(const QList<ReportRow>& rows);
QList<ReportRow> ReadReportCsv(const QString& text);

// "Pricegleaner-Report.csv" in the documents folder, beside the logs.
QString ReportPath(const AppState& state);
// Replaces the report file, whole (atomically); false, reported, when it could not be written.
bool WriteReport(const AppState& state, const QList<ReportRow>& rows);
// The last run's report as the file keeps it; empty when there is none.
QList<ReportRow> ReadReport(const AppState& state);
