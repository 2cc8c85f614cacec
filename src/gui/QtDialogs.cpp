#include "gui/QtDialogs.h"

#include "gui/MyMsgbox.h"
#include "gui/frmMsgBox.h"
#include "platform/Shell.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QApplication>
#include <QDir>
#include <QUrl>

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

void QtDialogs::ShowNoticeWithFolder(const QString& message, const QString& folder,
                                     const std::function<void()>& details)
{
    const bool dutch = m_state.strTaal == QStringLiteral("Nederlands");
    int defaultBtn = 1;
    QStringList buttons{QStringLiteral("OK"), dutch ? QStringLiteral("Open map") : QStringLiteral("Open folder")};
    if (details)
        buttons << m_state.text(TextId::ReportDetails);
    const MsgBoxResult answer = MsgCstm(message, QStringLiteral("Pricegleaner"), 2, defaultBtn, false, buttons);
    if (answer.clicked == 3 && details)
        return details();
    if (answer.clicked != 2 || shell().openUrl(QUrl::fromLocalFile(folder)))
        return;
    ShowNotification((dutch ? QStringLiteral("Er is geen bestandsbeheerder geopend. De map is:\r\n%1")
                            : QStringLiteral("No file manager opened. The folder is:\r\n%1"))
                         .arg(QDir::toNativeSeparators(folder)),
                     false, false, QString(), false);
}

QWidget* QtDialogs::owner() const
{
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? active : m_owner.data();
}
