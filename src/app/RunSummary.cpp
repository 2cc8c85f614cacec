/*
 * Builds the one-line summary of a run from a RunOutcome, in English or Dutch chosen by the
 * language name, adding each part only when it has something to report and ending the line with a
 * period. Parts are joined by "; ", which RunNoticeText turns into line breaks for a notice box.
 * RunExitCode reads the same outcome to choose 0, 3 or 1.
 */
#include "app/RunSummary.h"

#include "state/RunOutcome.h"

#include <QHash>
#include <QStringList>

namespace {
struct SummaryTexts {
    const char* asked;    // %1 codes
    const char* written;  // %1 files, %2 folder
    const char* failed;   // %1 codes, %2 reasons
    const char* log;      // %1 path
    const char* undated;  // %1 rows
    // %1 files, %2 codes; for one file, and for more
    const char* rewritten[2];
    const char* notRewritten[2];
    const char* suspicious[2];  // %1 codes
};

const SummaryTexts English{"%1 code(s) asked",
                           "%1 file(s) written in %2",
                           "%1 code(s) failed: %2",
                           "see %1",
                           "%1 row(s) without a valid date left out",
                           {"%1 file rewritten: its history changed at the source (split or adjustment): %2",
                            "%1 files rewritten: their history changed at the source (split or adjustment): %2"},
                           {"%1 file's history changed at the source (split or adjustment), not rewritten: %2",
                            "%1 files' history changed at the source (split or adjustment), not rewritten: %2"},
                           {"%1 code has suspicious quotes", "%1 codes have suspicious quotes"}};
const SummaryTexts Dutch{
    "%1 code(s) gevraagd",
    "%1 bestand(en) geschreven in %2",
    "%1 code(s) mislukt: %2",
    "zie %1",
    "%1 regel(s) zonder geldige datum weggelaten",
    {"%1 bestand herschreven: de geschiedenis is bij de bron veranderd (splitsing of aanpassing): %2",
     "%1 bestanden herschreven: hun geschiedenis is bij de bron veranderd (splitsing of aanpassing): %2"},
    {"van %1 bestand is de geschiedenis bij de bron veranderd (splitsing of aanpassing), niet herschreven: %2",
     "van %1 bestanden is de geschiedenis bij de bron veranderd (splitsing of aanpassing), niet herschreven: %2"},
    {"%1 code heeft verdachte koersen", "%1 codes hebben verdachte koersen"}};

// A count's text in the singular or the plural.
QString Counted(const char* const (&texts)[2], qsizetype count)
{
    // A count of exactly 1 takes the singular text; 0 and every other count take the plural, so no
    // changed files reads "0 files", not "0 file".
    return QString::fromUtf8(texts[count == 1 ? 0 : 1]).arg(count);
}

// The parts on files whose history changed: those rewritten, then those only named.
QStringList ChangedHistoryParts(const SummaryTexts& t, const RunOutcome& outcome)
{
    // Codes are split by their rewritten flag and keep the outcome's order within each group.
    QStringList rewritten, named;
    for (const ChangedHistory& changed : outcome.changedHistory)
        (changed.rewritten ? rewritten : named).append(changed.code);
    QStringList parts;
    if (!rewritten.isEmpty())
        parts << Counted(t.rewritten, rewritten.size()).arg(rewritten.join(QStringLiteral(", ")));
    if (!named.isEmpty())
        parts << Counted(t.notRewritten, named.size()).arg(named.join(QStringLiteral(", ")));
    return parts;
}

// "reason (count)", in the order the reasons first came up.
QString GroupedReasons(const RunOutcome& outcome)
{
    QStringList order;
    QHash<QString, int> counts;
    for (const MissingCode& code : outcome.missing) {
        // The first lookup of a reason inserts 0, so the post-increment yields 0 only on its first
        // occurrence, which fixes its place in `order`; reasons X, Y, X give "X (2); Y (1)".
        if (counts[code.reason]++ == 0)
            order.append(code.reason);
    }
    QStringList groups;
    for (const QString& reason : std::as_const(order))
        groups.append(reason + QStringLiteral(" (") + QString::number(counts.value(reason)) + u')');
    return groups.join(QStringLiteral("; "));
}
}  // namespace

QString RunSummary(const QString& taal, const RunOutcome& outcome, int filesWritten, const QString& folder,
                   const QString& logPath, const QString& checksLogPath)
{
    // Any name other than exactly "Nederlands" gets the English texts.
    const SummaryTexts& t = taal == QStringLiteral("Nederlands") ? Dutch : English;
    QString line = QString::fromLatin1(t.asked).arg(outcome.codes) + QStringLiteral(", ")
                   + QString::fromLatin1(t.written).arg(filesWritten).arg(folder);
    if (outcome.undatedRows > 0)
        line += QStringLiteral("; ") + QString::fromLatin1(t.undated).arg(outcome.undatedRows);
    if (!outcome.missing.isEmpty()) {
        line += QStringLiteral("; ")
                + QString::fromLatin1(t.failed).arg(outcome.missing.size()).arg(GroupedReasons(outcome));
        // The log is named only when some code failed and a log path was given.
        if (!logPath.isEmpty())
            line += QStringLiteral("; ") + QString::fromLatin1(t.log).arg(logPath);
    }
    QStringList checks = ChangedHistoryParts(t, outcome);
    if (!outcome.failedChecks.isEmpty())
        checks << Counted(t.suspicious, outcome.failedChecks.size());
    // The check log is named only behind at least one changed-history or suspicious-quotes part.
    if (!checks.isEmpty() && !checksLogPath.isEmpty())
        checks << QString::fromLatin1(t.log).arg(checksLogPath);
    for (const QString& part : std::as_const(checks))
        line += QStringLiteral("; ") + part;
    return line + u'.';
}

QString RunNoticeText(const QString& summary)
{
    // Every "; " becomes a line break, including those between the reason groups, so each group
    // gets its own line.
    return QString(summary).replace(QStringLiteral("; "), QStringLiteral("\r\n"));
}

int RunExitCode(const RunOutcome& outcome, bool wroteOutput)
{
    // Nothing written gives 1 whatever failed; otherwise any failed code turns 0 into 3.
    if (!wroteOutput)
        return 1;
    return outcome.missing.isEmpty() ? 0 : 3;
}
