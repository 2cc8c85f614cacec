#pragma once

#include "messages/Dialogs.h"

#include <QPointer>
#include <QWidget>

struct AppState;

// The message dialogs of a window session, owned by the main window.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(const AppState& state) : m_state(state) {}

    void setOwner(QWidget* owner) { m_owner = owner; }

    void ShowNotification(const QString& message, bool split, bool showLink, const QString& linkCaption,
                          bool leftAlign) override;
    MsgBoxResult MsgCstm(const QString& prompt, const QString& title, int msgIcon, int& defaultBtn, bool showDontAsk,
                         const QStringList& btnText) override;
    // OK and "Open folder"; a folder no file manager opens is named in a notice.
    void ShowNoticeWithFolder(const QString& message, const QString& folder,
                              const std::function<void()>& details = {}) override;

private:
    // The window a message belongs to: the active one (the list editor, the settings window), else
    // the main window. Focus goes back to it when the message closes.
    QWidget* owner() const;

    const AppState& m_state;
    QPointer<QWidget> m_owner;
};
