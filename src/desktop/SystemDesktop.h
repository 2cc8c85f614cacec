#pragma once

#include <QTextStream>

#include <memory>

class ShutdownDesktop;

// The one place where the program picks the desktop its scheduled shutdown acts on, for as long
// as this object lives: the system's own (the power-off, other programs' windows, signals), or,
// with PRICEGLEANER_SHUTDOWN=log in the environment, one that reads the same windows and
// processes but only prints on standard error what it would do. Only the program itself links
// this folder; tests install fake desktops.
class SystemDesktop {
public:
    SystemDesktop();
    ~SystemDesktop();
    SystemDesktop(const SystemDesktop&) = delete;
    SystemDesktop& operator=(const SystemDesktop&) = delete;

private:
    QTextStream m_log;
    std::unique_ptr<ShutdownDesktop> m_system;
    std::unique_ptr<ShutdownDesktop> m_logged;
};
