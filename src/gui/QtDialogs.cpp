#include "gui/QtDialogs.h"

#include "gui/MyMsgbox.h"
#include "gui/frmMsgBox.h"
#include "state/AppState.h"

#include <QApplication>

namespace {
// The window a message belongs to, for as long as the message is shown; focus goes back to it
// when the message closes.
class MessageOwner {
public:
    explicit MessageOwner(QWidget* window) : m_window(window) {}
    ~MessageOwner()
    {
        if (m_window)
            m_window->activateWindow();
    }
    MessageOwner(const MessageOwner&) = delete;
    MessageOwner& operator=(const MessageOwner&) = delete;
    QWidget* window() const { return m_window; }

private:
    QPointer<QWidget> m_window;
};
}  // namespace

void QtDialogs::ShowNotification(const QString& message, bool split, bool showLink, const QString& linkCaption,
                                 bool leftAlign)
{
    if (message.isEmpty())
        return;
    // Each message starts from the design again.
    const MessageOwner from(owner());
    MyMsgbox box(from.window(), m_state.sDocumentsFolder, m_state.strTaal);
    box.Show(message, split, showLink, linkCaption, leftAlign);
}

MsgBoxResult QtDialogs::MsgCstm(const QString& prompt, const QString& title, int msgIcon, int& defaultBtn,
                                bool showDontAsk, const QStringList& btnText)
{
    const MessageOwner from(owner());
    frmMsgBox box(from.window(), m_state.strTaal);
    return box.MsgCstm(prompt, title, msgIcon, defaultBtn, showDontAsk, btnText);
}

QWidget* QtDialogs::owner() const
{
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? active : m_owner.data();
}
