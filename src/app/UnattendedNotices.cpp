/*
 * Puts itself in place of the installed dialogs for its lifetime, records every notice and every
 * question with the button it got, and writes those lines under a timestamp into the unattended
 * run's log.
 */
#include "app/UnattendedNotices.h"

#include "files/DiskRW.h"
#include "state/AppState.h"
#include "state/Clock.h"

UnattendedNotices::UnattendedNotices() : m_previous(&dialogs())
{
    installDialogs(this);
}

UnattendedNotices::~UnattendedNotices()
{
    // Restores the previous dialogs only if it is still the installed one.
    if (&dialogs() == this)
        installDialogs(m_previous);
}

void UnattendedNotices::ShowNotification(const QString& message, bool split, bool showLink, const QString& linkCaption,
                                         bool leftAlign)
{
    // An empty message adds no log line but still reaches the base dialogs.
    if (!message.isEmpty())
        m_lines << OneLine(message);
    HeadlessDialogs::ShowNotification(message, split, showLink, linkCaption, leftAlign);
}

MsgBoxResult UnattendedNotices::MsgCstm(const QString& prompt, const QString& title, int msgIcon, int& defaultBtn,
                                        bool showDontAsk, const QStringList& btnText)
{
    const MsgBoxResult answer = HeadlessDialogs::MsgCstm(prompt, title, msgIcon, defaultBtn, showDontAsk, btnText);
    // `clicked` counts buttons from 1; value() returns an empty string out of range, so clicked 0
    // logs "[]".
    m_lines << OneLine(prompt) + QStringLiteral(" [") + OneLine(btnText.value(answer.clicked - 1)) + u']';
    return answer;
}

void UnattendedNotices::WriteLog(const AppState& state) const
{
    const QString crLf = QStringLiteral("\r\n");
    // The timestamp is the time of writing, followed by one line per recorded notice, all ending
    // in CR LF.
    WriteFileToDisk(UnattendedLogPath(state), WriteMode::Output,
                    Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + crLf + m_lines.join(crLf));
}

QString UnattendedLogPath(const AppState& state)
{
    return state.sDocumentsFolder + QStringLiteral("Pricegleaner-Run.log");
}
