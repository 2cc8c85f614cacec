#pragma once

#include "download/RunView.h"

#include <QCoreApplication>

// A run's view that shows nothing and only lets queued events run: what a benchmark needs.
class QuietView : public RunView {
public:
    void SetActivity(const QString&) override {}
    void SetProgressRange(int, int) override {}
    void SetProgressValue(int) override {}
    void SetQuotaLine(const QString&) override {}
    void LetEventsRun() override { QCoreApplication::processEvents(); }
};
