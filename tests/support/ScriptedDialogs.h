#pragma once

#include "messages/Dialogs.h"

#include <QQueue>
#include <QStringList>

// Dialogs for tests: records every message and question and answers from a queue (the default
// button when the queue is empty). Installs itself for its lifetime.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void ShowNotification(const QString& message, bool split, bool showLink, const QString& linkCaption,
                          bool leftAlign) override;
    MsgBoxResult MsgCstm(const QString& prompt, const QString& title, int msgIcon, int& defaultBtn, bool showDontAsk,
                         const QStringList& btnText) override;

    QStringList notifications;  // every message shown, in order
    QStringList questions;      // every prompt asked, in order
    QQueue<MsgBoxResult> answers;
};
