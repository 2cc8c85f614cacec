#pragma once

#include "messages/RunView.h"

#include <QCoreApplication>

// A run's view that shows nothing and only lets queued events run: what benchmarks and fuzzing need.
class QuietView : public RunView {
public:
    void SetActivity(const QString&) override {}
    void SetProgressRange(int, int) override {}
    void SetProgressValue(int) override {}
    void SetQuotaLine(const QString&) override {}
    void LetEventsRun() override { QCoreApplication::processEvents(); }
};
