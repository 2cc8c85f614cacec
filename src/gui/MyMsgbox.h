#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The notification box: one message, OK, and optionally a link that opens the log folder or a
// web page.
class MyMsgbox : public QDialog {
    Q_OBJECT
public:
    // `taal`: the language of the notice that says when the link could not be opened.
    MyMsgbox(QWidget* owner, const QString& logFolder, const QString& taal = QStringLiteral("English"));

    void Show(const QString& message, bool split, bool showLink, const QString& linkCaption, bool leftAlign);

private:
    void LimitTextWidth();
    void OpenLink();

    QString m_logFolder;
    QString m_taal;
    QString m_linkCaption;
    QLabel* m_lblMsgBox;
    QLabel* m_lblGotoFolder;
    QPushButton* m_cmdOK;
};
