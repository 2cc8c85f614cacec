#include "messages/Dialogs.h"

#include "messages/DialogLogic.h"
#include "messages/HeadlessDialogs.h"
#include "messages/ShownText.h"

namespace {
HeadlessDialogs g_headless;
Dialogs* g_dialogs = &g_headless;
}  // namespace

Dialogs& dialogs()
{
    return *g_dialogs;
}

void installDialogs(Dialogs* dialogs)
{
    g_dialogs = dialogs ? dialogs : &g_headless;
}

// Every message passes here, whichever dialogs show it: a server's text in it is shown, not obeyed.
void ShowNotification(const QString& message, bool split, bool showLink, const QString& linkCaption, bool leftAlign)
{
    dialogs().ShowNotification(ShownText(message), split, showLink, linkCaption, leftAlign);
}

MsgBoxResult MsgCstm(const QString& prompt, const QString& title, int msgIcon, int& defaultBtn, bool showDontAsk,
                     const QStringList& btnText)
{
    return dialogs().MsgCstm(ShownText(prompt), ShownText(title), msgIcon, defaultBtn, showDontAsk, btnText);
}

void ShowNoticeWithFolder(const QString& message, const QString& folder, const std::function<void()>& details)
{
    dialogs().ShowNoticeWithFolder(ShownText(message), folder, details);
}

MsgBoxResult MsgStandard(const QString& prompt, int buttons, const QString& title, int msgIcon, int& defaultBtn,
                         bool showDontAsk)
{
    return MsgCstm(prompt, title, msgIcon, defaultBtn, showDontAsk, DialogLogic::StandardButtonCaptions(buttons));
}

QString OneLine(const QString& text)
{
    return ShownLine(text).simplified();
}

void HeadlessDialogs::ShowNotification(const QString& message, bool, bool, const QString&, bool)
{
    if (message.isEmpty())
        return;
    PrintShownLine(QStringLiteral("Pricegleaner: ") + OneLine(message));
}

MsgBoxResult HeadlessDialogs::MsgCstm(const QString& prompt, const QString& title, int, int& defaultBtn, bool,
                                      const QStringList& btnText)
{
    defaultBtn = DialogLogic::ClampDefaultButton(defaultBtn, static_cast<int>(btnText.size()));
    const QString answer = btnText.value(defaultBtn - 1);
    PrintShownLine(QStringLiteral("Pricegleaner: ")
                   + OneLine(title.isEmpty() ? prompt : title + QStringLiteral(": ") + prompt) + QStringLiteral(" [")
                   + OneLine(answer) + u']');
    return {defaultBtn, false};
}
