#include "support/ScriptedDialogs.h"

#include "messages/DialogLogic.h"

ScriptedDialogs::ScriptedDialogs()
{
    installDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    installDialogs(nullptr);
}

void ScriptedDialogs::ShowNotification(const QString& message, bool, bool, const QString&, bool)
{
    if (!message.isEmpty())
        notifications.append(message);
}

MsgBoxResult ScriptedDialogs::MsgCstm(const QString& prompt, const QString&, int, int& defaultBtn, bool,
                                      const QStringList& btnText)
{
    questions.append(prompt);
    defaultBtn = DialogLogic::ClampDefaultButton(defaultBtn, static_cast<int>(btnText.size()));
    return answers.isEmpty() ? MsgBoxResult{defaultBtn, false} : answers.dequeue();
}
