#pragma once

#include "app/MainView.h"

class frmPricegleaner;
struct AppState;

// The main window as the application's view: busy and idle states, activity line, progress bar
// and quota line during a run, and the selectors, captions and position at start-up.
class MainWindowRun : public MainView {
public:
    MainWindowRun(frmPricegleaner& window, AppState& state);

    // The Stop button: the running loop notices at its next step.
    void cmdStop_Click();

    void SetActivity(const QString& text) override;
    void SetProgressRange(int minimum, int maximum) override;
    void SetProgressValue(int value) override;
    void SetQuotaLine(const QString& text) override;
    void LetEventsRun() override;
    void SetBusy(bool busy) override;
    void SetWaiting(bool waiting) override;
    void SetProgressToMaximum() override;
    void OpenSettingsWindow(bool accountsPage) override;
    void ShowState() override;
    void CloseMainWindow() override;
    void UntickSchedule() override;
    bool ScheduleTicked() const override;
    void OpenScheduleWindow() override;
    // The notice at the end of a run, with "Details…" for the report window.
    void ShowRunSummary(const QString& summary, const QString& folder, bool tell) override;
    void ReportChanged() override;
    // A minute's countdown with Cancel.
    bool CountDownToShutdown() override;
    void LanguageSwitched() override;
    void PrepareForLoad() override;
    void ShowConnectionState() override;
    void ShowDates() override;
    void MoveWindow(std::optional<int> leftTwips, std::optional<int> topTwips) override;
    std::pair<int, int> CentredPosition() const override;

private:
    // Go and "Schedule" shown, Stop hidden; or the reverse.
    void ShowGoButton(bool go);

    frmPricegleaner& m_window;
    AppState& m_state;
};
