#pragma once

#include "app/DownloadRun.h"

#include <optional>
#include <utility>

// What the program's start-up and its runs ask of the main window. An unattended run without a
// display has no window: HeadlessView answers every call by doing nothing.
class MainView : public RunWindow {
public:
    // The interface language changed (its texts are in the state already): captions follow.
    virtual void LanguageSwitched() = 0;
    // Before the selectors are filled: colours and an empty progress bar.
    virtual void PrepareForLoad() = 0;
    virtual void ShowConnectionState() = 0;
    // The date selectors follow the application's DateSelectors.
    virtual void ShowDates() = 0;
    // Moves the window; coordinates in twips (15 per pixel), either may be absent.
    virtual void MoveWindow(std::optional<int> leftTwips, std::optional<int> topTwips) = 0;
    // The left and top position, in twips, that centres the window on the screen.
    virtual std::pair<int, int> CentredPosition() const = 0;
};

class HeadlessView : public MainView {
public:
    // The state whose sources ShowState() keeps to the ones a download can use.
    explicit HeadlessView(AppState& state) : m_state(state) {}

    void SetActivity(const QString&) override {}
    void SetProgressRange(int, int) override {}
    void SetProgressValue(int) override {}
    void SetQuotaLine(const QString&) override {}
    void LetEventsRun() override;
    void SetBusy(bool) override {}
    void SetProgressToMaximum() override {}
    void OpenSettingsWindow(bool) override {}
    void ShowState() override;
    void CloseMainWindow() override {}
    void UntickSchedule() override {}
    // Standard error hears how every run ended.
    void ShowRunSummary(const QString& summary, const QString&, bool) override;
    // Nobody can cancel: the line on standard error, then the shutdown.
    bool CountDownToShutdown() override;
    void LanguageSwitched() override {}
    void PrepareForLoad() override {}
    void ShowConnectionState() override {}
    void ShowDates() override {}
    void MoveWindow(std::optional<int>, std::optional<int>) override {}
    std::pair<int, int> CentredPosition() const override { return {0, 0}; }

private:
    AppState& m_state;
};
