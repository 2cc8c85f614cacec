#pragma once

#include "messages/Dialogs.h"
#include "messages/ErrorSink.h"

// Dialogs that answer nothing and an error sink that keeps nothing: for fuzz targets, which run
// the readers millions of times and judge them by their crashes and checks alone.
class SilentDialogs : public Dialogs {
public:
    void ShowNotification(const QString&, bool, bool, const QString&, bool) override {}
    MsgBoxResult MsgCstm(const QString&, const QString&, int, int&, bool, const QStringList&) override { return {}; }
    bool interactive() const override { return false; }
};

class SilentSink : public ErrorSink {
public:
    void Handle(const AppError&, const QString&, int, const QString&) override {}
};
