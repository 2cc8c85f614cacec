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
};

const SummaryTexts English{"%1 code(s) asked", "%1 file(s) written in %2", "%1 code(s) failed: %2", "see %1",
                           "%1 row(s) without a valid date left out"};
const SummaryTexts Dutch{"%1 code(s) gevraagd", "%1 bestand(en) geschreven in %2", "%1 code(s) mislukt: %2", "zie %1",
                         "%1 regel(s) zonder geldige datum weggelaten"};

// "reason (count)", in the order the reasons first came up.
QString GroupedReasons(const RunOutcome& outcome)
{
    QStringList order;
    QHash<QString, int> counts;
    for (const MissingCode& code : outcome.missing) {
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
                   const QString& logPath)
{
    const SummaryTexts& t = taal == QStringLiteral("Nederlands") ? Dutch : English;
    QString line = QString::fromLatin1(t.asked).arg(outcome.codes) + QStringLiteral(", ")
                   + QString::fromLatin1(t.written).arg(filesWritten).arg(folder);
    if (outcome.undatedRows > 0)
        line += QStringLiteral("; ") + QString::fromLatin1(t.undated).arg(outcome.undatedRows);
    if (!outcome.missing.isEmpty()) {
        line += QStringLiteral("; ")
                + QString::fromLatin1(t.failed).arg(outcome.missing.size()).arg(GroupedReasons(outcome));
        if (!logPath.isEmpty())
            line += QStringLiteral("; ") + QString::fromLatin1(t.log).arg(logPath);
    }
    return line + u'.';
}

QString RunNoticeText(const QString& summary)
{
    return QString(summary).replace(QStringLiteral("; "), QStringLiteral("\r\n"));
}

int RunExitCode(const RunOutcome& outcome, bool wroteOutput)
{
    if (!wroteOutput)
        return 1;
    return outcome.missing.isEmpty() ? 0 : 3;
}
