#include "app/MainView.h"

#include "app/Application.h"

#include <QCoreApplication>

void HeadlessView::LetEventsRun()
{
    QCoreApplication::processEvents();
}

void HeadlessView::ShowState()
{
    KeepOfferedSource(m_state);
}
