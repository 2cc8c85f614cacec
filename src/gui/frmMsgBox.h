#pragma once

#include "messages/Dialogs.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;

// The configurable message box: title, icon with its sound, message, any number of buttons
// (wrapped into centred rows when they do not fit) and an optional "Don't ask me again" box.
class frmMsgBox : public QDialog {
    Q_OBJECT
public:
    frmMsgBox(QWidget* owner, const QString& taal);

    MsgBoxResult MsgCstm(const QString& prompt, const QString& title, int msgIcon, int& defaultBtn, bool showDontAsk,
                         const QStringList& btnText);

    // Results of the last showing: 1-based button number (0: closed otherwise) and the box.
    int g_lBtnClicked = 0;
    bool g_bDontAsk = false;

    const QList<QPushButton*>& buttons() const { return m_btnAction; }

private:
    void ShowIcon(int msgIcon);
    int PlaceMessage(const QString& prompt, int msgIcon);
    int PlaceButtons(const QStringList& btnText, int top, int windowWidth);

    QLabel* m_picIcon;
    QLabel* m_lblMsg;
    QCheckBox* m_chkDontAsk;
    QList<QPushButton*> m_btnAction;
};
