#include "app/MainView.h"

#include "app/Application.h"

#include "messages/Dialogs.h"

#include <QCoreApplication>

void HeadlessView::LetEventsRun()
{
    QCoreApplication::processEvents();
}

void HeadlessView::ShowState()
{
    KeepOfferedSource(m_state);
}

void HeadlessView::ShowRunSummary(const QString& summary, bool)
{
    ShowNotification(summary);
}
