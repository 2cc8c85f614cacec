#include "messages/Dialogs.h"

#include "messages/DialogLogic.h"
#include "messages/HeadlessDialogs.h"

#include <cstdio>

namespace {
HeadlessDialogs g_headless;
Dialogs* g_dialogs = &g_headless;

void PrintLine(const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}
}  // namespace

Dialogs& dialogs()
{
    return *g_dialogs;
}

void installDialogs(Dialogs* dialogs)
{
    g_dialogs = dialogs ? dialogs : &g_headless;
}

void ShowNotification(const QString& message, bool split, bool showLink, const QString& linkCaption, bool leftAlign)
{
    dialogs().ShowNotification(message, split, showLink, linkCaption, leftAlign);
}

MsgBoxResult MsgCstm(const QString& prompt, const QString& title, int msgIcon, int& defaultBtn, bool showDontAsk,
                     const QStringList& btnText)
{
    return dialogs().MsgCstm(prompt, title, msgIcon, defaultBtn, showDontAsk, btnText);
}

MsgBoxResult MsgStandard(const QString& prompt, int buttons, const QString& title, int msgIcon, int& defaultBtn,
                         bool showDontAsk)
{
    return dialogs().MsgCstm(prompt, title, msgIcon, defaultBtn, showDontAsk,
                             DialogLogic::StandardButtonCaptions(buttons));
}

QString OneLine(const QString& text)
{
    return text.simplified();
}

void HeadlessDialogs::ShowNotification(const QString& message, bool, bool, const QString&, bool)
{
    if (message.isEmpty())
        return;
    PrintLine(QStringLiteral("Pricegleaner: ") + OneLine(message));
}

MsgBoxResult HeadlessDialogs::MsgCstm(const QString& prompt, const QString& title, int, int& defaultBtn, bool,
                                      const QStringList& btnText)
{
    defaultBtn = DialogLogic::ClampDefaultButton(defaultBtn, static_cast<int>(btnText.size()));
    const QString answer = btnText.value(defaultBtn - 1);
    PrintLine(QStringLiteral("Pricegleaner: ")
              + OneLine(title.isEmpty() ? prompt : title + QStringLiteral(": ") + prompt) + QStringLiteral(" [")
              + OneLine(answer) + u']');
    return {defaultBtn, false};
}
