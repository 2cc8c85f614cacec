#include "desktop/SystemDesktop.h"

#include "desktop/PlatformDesktop.h"
#include "schedule/ShutSystem.h"

#include <cstdio>

SystemDesktop::SystemDesktop() : m_log(stderr), m_system(PlatformDesktop())
{
    if (qEnvironmentVariable("PRICEGLEANER_SHUTDOWN") == QStringLiteral("log")) {
        m_logged = std::make_unique<LoggedDesktop>(*m_system, m_log);
        installShutdownDesktop(m_logged.get());
    } else {
        installShutdownDesktop(m_system.get());
    }
}

SystemDesktop::~SystemDesktop()
{
    installShutdownDesktop(nullptr);
}
