#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// A code of the run whose quotes were not written, and why.
struct MissingCode {
    QString code;
    QString name;
    QString reason;  // one line, as the summary groups it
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
MissingCode MissingTag(const QString& tag, const QString& reason);
