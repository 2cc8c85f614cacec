#include "app/MainView.h"

#include "app/Application.h"

#include "messages/Dialogs.h"
#include "state/AppState.h"

#include <QCoreApplication>

void HeadlessView::LetEventsRun()
{
    QCoreApplication::processEvents();
}

void HeadlessView::ShowState()
{
    KeepOfferedSource(m_state);
}

void HeadlessView::ShowRunSummary(const QString& summary, const QString&, bool)
{
    ShowNotification(summary);
}

bool HeadlessView::CountDownToShutdown()
{
    // Only the exact language name "Nederlands" gets the Dutch line; every other language gets
    // English.
    const bool dutch = m_state.strTaal == QStringLiteral("Nederlands");
    ShowNotification(dutch ? QStringLiteral("De computer wordt nu afgesloten.")
                           : QStringLiteral("The computer is shut down now."));
    // Always true at once: with no window there is nobody to cancel the shutdown.
    return true;
}
