#pragma once

#include "messages/RunView.h"
#include "state/AppState.h"

// The view a run reports through. Whenever it lets the window's events run, it puts back what the
// run was started with (source, list, ticker, mode, dates, output format): whatever a click changed
// in the state meanwhile, the codes are asked and their answers converted as the run began.
class RunSelectionView : public RunView {
public:
    // Takes a copy of `state` as the run's selection.
    RunSelectionView(AppState& state, RunView& window);

    void SetActivity(const QString& text) override { m_window.SetActivity(text); }
    void SetProgressRange(int minimum, int maximum) override;
    void SetProgressValue(int value) override;
    void SetQuotaLine(const QString& text) override { m_window.SetQuotaLine(text); }
    void LetEventsRun() override;
    // After Stop the bar keeps the share of the codes that were asked: converting what was kept
    // does not move it.
    void HoldProgress() { m_progressHeld = true; }

private:
    AppState& m_state;
    RunView& m_window;
    const AppState m_startedWith;
    bool m_progressHeld = false;
};

// Copies the members that say what a run downloads and how it writes it.
void KeepRunSelection(AppState& state, const AppState& startedWith);
