#pragma once

#include "app/RunReport.h"
#include "messages/RunView.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct ChangedHistory;
struct RequestTemplates;
class HttpSession;
class DateSelectors;
struct CommandLineHooks;

// What a run asks of the main window beyond the activity line, progress bar and quota line.
class RunWindow : public RunView {
public:
    // Busy: Go and "Schedule" hidden, Stop and the activity line shown; idle: the reverse.
    virtual void SetBusy(bool busy) = 0;
    // Waiting for the automatic start: as busy, but the selection can still be changed (the run
    // takes it when it starts).
    virtual void SetWaiting(bool waiting) { SetBusy(waiting); }
    virtual void SetProgressToMaximum() = 0;
    // The settings window (modal or on its accounts page); without one this shows nothing.
    virtual void OpenSettingsWindow(bool accountsPage) = 0;
    // The modes, list choice and source options follow the state (after the command line).
    virtual void ShowState() = 0;
    virtual void CloseMainWindow() = 0;
    virtual void UntickSchedule() = 0;
    // The "Schedule" box is ticked; a run without a window has none.
    virtual bool ScheduleTicked() const { return false; }
    // The schedule window, modal. Without a window nobody can choose: the run goes on as after Skip.
    virtual void OpenScheduleWindow() {}
    // How the run ended, in one line, with the folder the files went to: a notice when `tell`.
    virtual void ShowRunSummary(const QString& summary, const QString& folder, bool tell);
    // The run's report is ready (and written to its file): a window showing it shows it anew.
    virtual void ReportChanged() {}
    // Before the computer is shut down after a run: false when someone cancelled it.
    virtual bool CountDownToShutdown();
};

// One complete download: account check, dates, download, conversion, notices, logs, clean-up.
class DownloadRun {
public:
    DownloadRun(AppState& state, RunWindow& window, DateSelectors& dates, const CommandLineHooks& hooks);
    ~DownloadRun();

    // Go: the run's start, from the button, the command line or the automatic start.
    void Start();
    // The automatic start: counts lWaitSeconds down, then runs (at once in an unattended run).
    void WaitForDownload();
    // "Ask the failed codes again": a run for the codes of the report that failed or were not
    // asked, with the source, mode, dates and output of the run that made it (this session's last
    // run; after a restart, what the window has selected). Their new rows take the place of the
    // old ones in the report.
    void Retry();

    // The report of the last run: this session's, else the report file's.
    const QList<ReportRow>& report();

    // What the last run wrote, and whether it downloaded and saved anything.
    const QStringList& writtenFiles() const { return m_written; }
    bool wroteOutput() const { return !m_written.isEmpty(); }
    // The exit code of an unattended run (see RunExitCode).
    int exitCode() const;
    // A run is under way (Go clicked, not yet wound down).
    bool running() const { return m_running; }
    // Whether the main window may close now. During a download the user is asked first (default
    // No); closing then stops the run.
    bool MayClose();

private:
    // The run's dates, and its request templates with them filled in; false when the dates are not valid.
    bool MakeDatums(RequestTemplates& templates);
    // The report of the run, merged into the last one after a retry, kept and written.
    void KeepReport();
    // `downloadPath` becomes the download file's path as soon as there is one.
    bool DownloadAndConvert(const RequestTemplates& templates, QString& downloadPath);
    // The files whose history changed at the source, each asked for again from its first date to
    // the run's end and written whole by the same output stage (unless only telling is asked); true
    // when one was rewritten.
    bool RewriteChangedFiles(HttpSession& session);
    bool RewriteFile(HttpSession& session, const ChangedHistory& stock);
    void ShowResult(bool converted);
    void ShowFailure();
    void ShowSummary();
    void Finish();
    void ShutDown();

    AppState& m_state;
    RunWindow& m_window;
    DateSelectors& m_dates;
    const CommandLineHooks& m_hooks;
    QStringList m_written;
    bool m_missingLogWritten = false;  // the "no quotes" log of this run, to point the summary at
    bool m_checksLogWritten = false;   // the check log of this run, likewise
    bool m_running = false;
    bool m_busy = false;           // downloading or converting: closing would throw the work away
    bool m_stopped = false;        // the download loop was stopped before every code was asked
    bool m_noDataDontAsk = false;  // "Don't ask me again" ticked in the "No Data" box, for this session
    bool m_automatic = false;      // the run the automatic start began, not Go

    // The report of the last run, and whether it was read (from this session, or its file).
    QList<ReportRow> m_report;
    bool m_reportRead = false;
    // The codes a retry asks for ("code,name"); none outside a retry.
    std::optional<QStringList> m_retryEntries;
    // Why a retry asked nothing: no code to ask (nothing failed), or files that hold every code,
    // which a retry would replace by files of the codes asked again alone.
    std::optional<TextId> m_retryNotRun;
    // What the last run of this session was started with, and its request templates: a retry
    // asks the same.
    std::optional<AppState> m_lastSelection;
    std::unique_ptr<RequestTemplates> m_lastTemplates;
};

// Recomputes bAnyApiKey from the keys of the sources.
void EnableDisableCmdGo(AppState& state);

// Tells the user when the storage folder is missing; true when it exists.
bool CheckDiskette(AppState& state);

// Writes "Pricegleaner-Hist.log" or "Pricegleaner-Day.log" with the codes that gave no quotes;
// true when it was written.
bool NotifyMissingQuotes(const AppState& state);
QString MissingQuotesLogPath(const AppState& state);

// Writes "Pricegleaner-Checks.log" beside it: the files whose history changed at the source, with
// the day compared and both closes, and the quote lines that failed the checks, each with its
// rule; true when it was written.
bool NotifyFailedChecks(const AppState& state);
QString FailedChecksLogPath(const AppState& state);

// A copy of the raw download in the storage folder ("csv" in its name becomes the extension).
void SaveRawDataToOpslagPad(const AppState& state, const QString& downloadPath);

// False, reported, when the storage folder setting did not decode (bytes that are not UTF-8): such
// a folder is never created or written into.
bool StorageFolderReadable(const AppState& state);

// Removes what runs that were killed left more than a day ago: download files in the temporary
// folder, files under a temporary name in the storage folder (and the list's sub-folder).
void RemoveLeftoversOfKilledRuns(const AppState& state);
void DeleteTempFile(const QString& downloadPath);
