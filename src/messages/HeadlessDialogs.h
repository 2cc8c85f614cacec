#pragma once

#include "messages/Dialogs.h"

// Without a display nobody can answer: every message becomes one line on standard error and
// every question takes its default button at once.
class HeadlessDialogs : public Dialogs {
public:
    void ShowNotification(const QString& message, bool split, bool showLink, const QString& linkCaption,
                          bool leftAlign) override;
    MsgBoxResult MsgCstm(const QString& prompt, const QString& title, int msgIcon, int& defaultBtn, bool showDontAsk,
                         const QStringList& btnText) override;
    bool interactive() const override { return false; }
};

// One line for standard error: line ends and runs of blanks become single blanks, control
// characters U+FFFD (see ShownText).
QString OneLine(const QString& text);
