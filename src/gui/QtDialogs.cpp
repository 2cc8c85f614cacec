#include "gui/QtDialogs.h"

#include "gui/MyMsgbox.h"
#include "gui/frmMsgBox.h"
#include "state/AppState.h"

#include <QApplication>
#include <QScopeGuard>

void QtDialogs::ShowNotification(const QString& message, bool split, bool showLink, const QString& linkCaption,
                                 bool leftAlign)
{
    if (message.isEmpty())
        return;
    // Each message starts from the design again.
    QPointer<QWidget> from = owner();
    const auto refocus = qScopeGuard([from] {
        if (from)
            from->activateWindow();
    });
    MyMsgbox box(from, m_state.sDocumentsFolder);
    box.Show(message, split, showLink, linkCaption, leftAlign);
}

MsgBoxResult QtDialogs::MsgCstm(const QString& prompt, const QString& title, int msgIcon, int& defaultBtn,
                                bool showDontAsk, const QStringList& btnText)
{
    QPointer<QWidget> from = owner();
    const auto refocus = qScopeGuard([from] {
        if (from)
            from->activateWindow();
    });
    frmMsgBox box(from, m_state.strTaal);
    return box.MsgCstm(prompt, title, msgIcon, defaultBtn, showDontAsk, btnText);
}

QWidget* QtDialogs::owner() const
{
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? active : m_owner.data();
}
