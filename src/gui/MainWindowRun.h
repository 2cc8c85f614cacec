#pragma once

#include "app/CommandLine.h"
#include "app/DownloadRun.h"

class frmPricegleaner;
struct AppState;

// The main window's side of a download run: busy and idle states, activity line, progress bar
// and quota line, and what the command line asks of the selectors.
class MainWindowRun : public RunWindow {
public:
    MainWindowRun(frmPricegleaner& window, AppState& state);

    // The Go button.
    void cmdGO_Click() { m_run.cmdGO_Click(); }
    // The Stop button: the running loop notices at its next step.
    void cmdStop_Click();
    bool wroteOutput() const { return m_run.wroteOutput(); }

    void SetActivity(const QString& text) override;
    void SetProgressRange(int minimum, int maximum) override;
    void SetProgressValue(int value) override;
    void SetQuotaLine(const QString& text) override;
    void LetEventsRun() override;
    void SetBusy(bool busy) override;
    void SetProgressToMaximum() override;
    void OpenSettingsWindow(bool accountsPage) override;
    void ShowState() override;
    void CloseMainWindow() override;
    void UntickSchedule() override;
    void WaitForDownload() { m_run.WaitForDownload(); }

private:
    CommandLineHooks Hooks();

    frmPricegleaner& m_window;
    AppState& m_state;
    CommandLineHooks m_hooks;
    DownloadRun m_run;
};
