#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the configurable message box reports after it closed: the 1-based number of the button
// clicked (0 when the box was closed another way) and whether "Don't ask me again" was ticked.
struct MsgBoxResult {
    int clicked = 0;
    bool dontAsk = false;
};

// The program's two message dialogs, behind one interface so that logic can talk to the user
// without widgets: the Qt dialogs in a window session, standard error when headless, and a
// scripted stand-in in tests.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The notification box: one message and OK, optionally a link under it.
    virtual void ShowNotification(const QString& message, bool split, bool showLink, const QString& linkCaption,
                                  bool leftAlign) = 0;

    // The configurable message box. defaultBtn is clamped into the range of the buttons.
    virtual MsgBoxResult MsgCstm(const QString& prompt, const QString& title, int msgIcon, int& defaultBtn,
                                 bool showDontAsk, const QStringList& btnText) = 0;

    // A notice with a button that opens `folder` (the end of a run), and one that calls `details`
    // when it is given. Without them: the notice alone.
    virtual void ShowNoticeWithFolder(const QString& message, const QString& folder,
                                      const std::function<void()>& details = {})
    {
        (void)folder;
        (void)details;
        ShowNotification(message, false, false, QString(), false);
    }

    // False when nobody can answer (headless): questions take their default, nothing waits.
    virtual bool interactive() const { return true; }
};

// The dialogs the program uses now; headless ones until a window session installs its own.
Dialogs& dialogs();
void installDialogs(Dialogs* dialogs);

// Short forms for the call sites.
void ShowNotification(const QString& message, bool split = false, bool showLink = false,
                      const QString& linkCaption = {}, bool leftAlign = false);
MsgBoxResult MsgCstm(const QString& prompt, const QString& title, int msgIcon, int& defaultBtn, bool showDontAsk,
                     const QStringList& btnText);
void ShowNoticeWithFolder(const QString& message, const QString& folder, const std::function<void()>& details = {});
// The standard button sets: 1 "Ok|Cancel", 2 "Abort|Retry|Ignore", 3 "Yes|No|Cancel", 4 "Yes|No",
// 5 "Retry|Cancel", any other "Ok".
MsgBoxResult MsgStandard(const QString& prompt, int buttons, const QString& title, int msgIcon, int& defaultBtn,
                         bool showDontAsk);
