#pragma once

#include "messages/RunView.h"

#include <QCoreApplication>
#include <QStringList>

#include <functional>

// Records what a download run shows; `onEvents` runs each time the loop lets events through.
class RecordingRunView : public RunView {
public:
    void SetActivity(const QString& text) override { activities.append(text); }
    void SetProgressRange(int minimum, int maximum) override { range = {minimum, maximum}; }
    void SetProgressValue(int value) override { progress.append(value); }
    void SetQuotaLine(const QString& text) override { quotaLines.append(text); }
    void LetEventsRun() override
    {
        ++eventRounds;
        if (onEvents)
            onEvents(eventRounds);
        QCoreApplication::processEvents();
    }

    QStringList activities;
    QStringList quotaLines;
    QList<int> progress;
    QPair<int, int> range;
    int eventRounds = 0;
    std::function<void(int round)> onEvents;
};
