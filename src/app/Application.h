#pragma once

#include "app/CommandLine.h"
#include "app/DateSelectors.h"
#include "app/DownloadRun.h"
#include "app/Startup.h"
#include "errorlog/ErrorHandler.h"
#include "lists/ListSelectorModel.h"
#include "platform/PlatformFolders.h"

class MainView;
struct AppState;

// The program without its windows: the start-up (folders, settings, command line, lists, dates),
// the download runs and the error log. The main window binds to it as its view; an unattended
// run without a display uses it with a HeadlessView and never builds a widget.
class Application {
public:
    // commandLine: the program's arguments joined by single blanks.
    Application(AppState& state, PlatformFolders folders, QString commandLine, MainView& view);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The load step: folders, settings, language, command line, lists, dates. False when it
    // stopped at a failing step (a window stays usable).
    bool Load();

    // A valid command line starts the run by itself, once; `settleMs` gives a window time to show.
    void StartUnattendedRun(int settleMs);
    // The Go button.
    void Go() { m_run.Start(); }
    // "Ask the failed codes again" (see DownloadRun::Retry).
    void Retry() { m_run.Retry(); }
    // The last run's report.
    const QList<ReportRow>& report() { return m_run.report(); }
    // The automatic start: counts lWaitSeconds down, then runs.
    void WaitForDownload() { m_run.WaitForDownload(); }
    bool wroteOutput() const { return m_run.wroteOutput(); }
    int exitCode() const { return m_run.exitCode(); }
    bool MayClose() { return m_run.MayClose(); }
    // The system asks the program to stop (SIGTERM, SIGINT): a run under way stops as on Stop,
    // asking nobody anything (messages go to standard error from then on), and the program closes
    // once it has wound down; without a run the program closes at once, as on Exit.
    void StopSignalled();

    DateSelectors& dates() { return m_dates; }
    ListSelectorModel& lists() { return m_lists; }
    ErrorHandler& errorHandler() { return m_errorHandler; }

    // The date selectors on the reference date (the last trading day).
    void PresetDates();

    // The exit save: the selection, source, counters and the window's position (in twips) go
    // into the settings file, when the settings ask for it.
    void SaveSettingsOnExit(int leftTwips, int topTwips, int widthTwips);

private:
    SettingsWindowHooks SettingsHooks();
    CommandLineHooks RunHooks();
    void StartupActions();
    void RestoreLastSelection();
    void RestoreFundSelection();
    void SelectFund(const QString& entry);

    AppState& m_state;
    MainView& m_view;
    QString m_commandLine;
    ErrorHandler m_errorHandler;
    Startup m_startup;
    ListSelectorModel m_lists;
    DateSelectors m_dates;
    CommandLineHooks m_runHooks;
    DownloadRun m_run;
};

// What the window's source options make of the state: a source it offers no option for (one
// chosen only on the command line) leaves no source chosen; bAnyApiKey follows the keys.
void KeepOfferedSource(AppState& state);
