#pragma once

#include <QString>

struct RunOutcome;

// The one line that tells how a run ended: the codes asked, the files written and where, the
// codes that failed grouped by reason, and the log that names them; then the files whose history
// changed at the source, the codes with suspicious quotes, and the check log that names them. In
// the language `taal`.
QString RunSummary(const QString& taal, const RunOutcome& outcome, int filesWritten, const QString& folder,
                   const QString& logPath, const QString& checksLogPath = {});

// The summary as a notice shows it: one part a line (the summary's line would run off the screen
// in a box).
QString RunNoticeText(const QString& summary);

// The exit code of an unattended run: 0 every code written, 3 some written and some failed, 1
// nothing written.
int RunExitCode(const RunOutcome& outcome, bool wroteOutput);
