#include "gui/MyMsgbox.h"

#include "gui/WindowColours.h"
#include "gui/WindowParts.h"
#include "help/HelpPages.h"
#include "messages/DialogLogic.h"
#include "platform/Shell.h"
#include "state/Version.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

MyMsgbox::MyMsgbox(QWidget* owner, const QString& logFolder, const QString& taal)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_logFolder(logFolder), m_taal(taal), m_lblMsgBox(new QLabel(this)), m_lblGotoFolder(new QLabel(this)),
      m_cmdOK(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("MyMsgbox"));
    setWindowTitle(Version::ProductName);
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
    LimitTextWidth();
    QApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();
    adjustSize();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    FitToScreen(this);
    exec();
    QCoreApplication::processEvents();
}

void MyMsgbox::LimitTextWidth()
{
    // A text wider than three quarters of the screen wraps at that width.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QMargins margins = layout()->contentsMargins();
    const int widest = (screen ? screen->availableGeometry().width() * 3 / 4 : 768) - margins.left() - margins.right();
    const int textWidth = m_lblMsgBox->fontMetrics().size(0, m_lblMsgBox->text()).width();
    m_lblMsgBox->setWordWrap(textWidth > widest);
    m_lblMsgBox->setFixedWidth(std::min(textWidth, widest));
}

void MyMsgbox::OpenLink()
{
    // A caption that is a web address opens that page; any other opens the log folder.
    if (m_linkCaption.contains(QStringLiteral("http"))) {
        OpenOrTell(m_taal, QUrl(m_linkCaption.trimmed()));
    } else {
        OpenOrTell(m_taal, QUrl::fromLocalFile(m_logFolder));
    }
    accept();
}
