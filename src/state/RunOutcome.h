#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// What became of one code of a run. The report file spells each in English words, whatever the
// language (see OutcomeWord).
enum class CodeOutcome {
    Written,    // its file written anew
    Appended,   // its new lines merged into its existing file
    Rewritten,  // its existing file replaced, the source's history having changed
    NoQuotes,   // the source has no quotes of it for the dates asked
    Failed,     // the answer was an error, or never came
    NotAsked,   // the run did not get to ask for it (Stop, a limit, a code that cannot be asked)
    NotSaved,   // downloaded, but its file was not written
};

// A code of the run whose quotes were not written, and why.
struct MissingCode {
    QString code;
    QString name;
    QString reason;  // one line, as the summary groups it
    CodeOutcome outcome = CodeOutcome::Failed;
};

// A code of the run whose quotes were written: how, how many lines, their first and last day, and
// the file they went to.
struct WrittenCode {
    QString code;
    QString name;
    CodeOutcome outcome = CodeOutcome::Written;
    qsizetype lines = 0;
    QDate first, last;
    QString file;
};

// A code whose file, appended to, no longer matched the source's history: the source's close of
// the day compared differs from the file's.
struct ChangedHistory {
    QString code;
    QString name;
    QDate day;  // the day compared
    double fileClose = 0;
    double sourceClose = 0;
    QDate fileStart;         // the file's first date; invalid when it could not be read
    bool rewritten = false;  // the file was downloaded again and rewritten whole
};

// What became of every code of one run: each one's quotes written, or recorded here.
struct RunOutcome {
    int codes = 0;  // the codes the run set out to download
    QList<MissingCode> missing;
    QList<WrittenCode> writtenCodes;
    int undatedRows = 0;  // quote rows left out for a date that is missing or impossible
    QList<ChangedHistory> changedHistory;
    QStringList failedChecks;  // the codes with quote lines that failed the checks

    int written() const { return codes - static_cast<int>(missing.size()); }
};

// What the download phase of a run leaves for the output stage.
struct DownloadedFile {
    QString path;            // the download file; empty when none was made
    QStringList downloaded;  // the tags "name,code" of the codes whose answers are in it, in its order
};

struct AppState;

// Records a code whose quotes were not written: its line "code,name<logText>" in the "no quotes"
// log (sMissingQuotes) and its reason in the run's outcome.
void RecordMissingCode(AppState& state, const MissingCode& code, const QString& logText);

// The tag "name,code" a code's answer carries in the download file, and the code of a tag.
inline QString StockTag(const QString& name, const QString& code)
{
    return name + u',' + code;
}
MissingCode MissingTag(const QString& tag, const QString& reason, CodeOutcome outcome = CodeOutcome::Failed);
