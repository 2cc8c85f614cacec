#pragma once

#include <QString>

// What a download run shows while it works: the activity line, the progress bar and the quota
// line of the selected source. The main window implements it; tests record what was shown.
class RunView {
public:
    virtual ~RunView() = default;

    virtual void SetActivity(const QString& text) = 0;
    virtual void SetProgressRange(int minimum, int maximum) = 0;
    virtual void SetProgressValue(int value) = 0;
    virtual void SetQuotaLine(const QString& text) = 0;

    // Lets queued events run: repaints, and the Stop button setting bStop.
    virtual void LetEventsRun() = 0;
};
