#include "gui/QtDialogs.h"

#include "gui/MyMsgbox.h"
#include "gui/frmMsgBox.h"
#include "state/AppState.h"

void QtDialogs::ShowNotification(const QString& message, bool split, bool showLink, const QString& linkCaption,
                                 bool leftAlign)
{
    if (message.isEmpty())
        return;
    // Each message starts from the design again.
    MyMsgbox box(m_owner, m_state.sDocumentsFolder);
    box.Show(message, split, showLink, linkCaption, leftAlign);
}

MsgBoxResult QtDialogs::MsgCstm(const QString& prompt, const QString& title, int msgIcon, int& defaultBtn,
                                bool showDontAsk, const QStringList& btnText)
{
    frmMsgBox box(m_owner, m_state.strTaal);
    return box.MsgCstm(prompt, title, msgIcon, defaultBtn, showDontAsk, btnText);
}
