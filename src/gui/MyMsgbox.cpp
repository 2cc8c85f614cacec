#include "gui/MyMsgbox.h"

#include "gui/WindowColours.h"
#include "messages/DialogLogic.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MyMsgbox::MyMsgbox(QWidget* owner, const QString& logFolder)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_logFolder(logFolder), m_lblMsgBox(new QLabel(this)), m_lblGotoFolder(new QLabel(this)),
      m_cmdOK(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("MyMsgbox"));
    setWindowTitle(QStringLiteral("Message"));
    m_lblMsgBox->setObjectName(QStringLiteral("lblMsgBox"));
    m_lblGotoFolder->setObjectName(QStringLiteral("lblGotoFolder"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdOK->setMinimumWidth(80);

    QFont linkFont = m_lblGotoFolder->font();
    linkFont.setUnderline(true);
    m_lblGotoFolder->setFont(linkFont);
    m_lblGotoFolder->setAlignment(Qt::AlignHCenter);
    m_lblGotoFolder->setCursor(Qt::PointingHandCursor);
    m_lblGotoFolder->setForegroundRole(QPalette::Link);
    m_lblGotoFolder->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->setSpacing(12);
    layout->addWidget(m_lblMsgBox);
    layout->addWidget(m_lblGotoFolder);
    layout->addWidget(m_cmdOK, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_lblGotoFolder, &QLabel::linkActivated, this, &MyMsgbox::OpenLink);
    ColourWindow(this);
}

void MyMsgbox::Show(const QString& message, bool split, bool showLink, const QString& linkCaption, bool leftAlign)
{
    if (message.isEmpty())
        return;
    m_lblGotoFolder->setVisible(showLink);
    m_lblGotoFolder->setText(QStringLiteral("<a href=\"#\">") + linkCaption.toHtmlEscaped() + QStringLiteral("</a>"));
    m_linkCaption = linkCaption;
    m_lblMsgBox->setTextFormat(Qt::PlainText);
    QString caption = split ? DialogLogic::SplitMessage(message) : message;
    caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_lblMsgBox->setText(caption);
    m_lblMsgBox->setAlignment(leftAlign ? Qt::AlignLeft : Qt::AlignHCenter);
    QApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();
    if (parentWidget()) {
        adjustSize();
        move(parentWidget()->geometry().center() - rect().center());
    }
    exec();
    QCoreApplication::processEvents();
}

void MyMsgbox::OpenLink()
{
    // A caption that is a web address opens that page; any other opens the log folder.
    if (m_linkCaption.contains(QStringLiteral("http"))) {
        shell().openUrl(QUrl(m_linkCaption.trimmed()));
    } else {
        OpenFolderInExplorer(m_logFolder);
    }
    accept();
}
