#include "schedule/ShutSystem.h"

#include <QSet>
#include <QStringList>

namespace {
// The shell's and the browser's windows stay.
const QStringList SparedClasses = {QStringLiteral("ExploreWClass"), QStringLiteral("IEFrame"),
                                   QStringLiteral("IEDummyFrame"),  QStringLiteral("Shell_TrayWnd"),
                                   QStringLiteral("Progman"),       QStringLiteral("CabinetWClass"),
                                   QStringLiteral("BaseBar"),       QStringLiteral("WinPopup")};

bool QualifiesForKind(const DesktopWindow& w, int kind)
{
    switch (kind) {
    case VisibleWindow:
        return w.visible;
    case MainWindow:
        return w.visible && !w.disabled && !w.toolWindow && !w.popup;
    case PopupWindow:
        return w.visible && w.popup && !w.disabled && !w.toolWindow;
    default:
        return true;
    }
}

void CloseWindows(ShutdownDesktop& desktop, int kind, qint64 ownPid)
{
    for (const DesktopWindow& window : desktop.TopLevelWindows()) {
        if (IsWindowToClose(window, kind, ownPid))
            desktop.CloseWindow(window);
    }
}

void EndSessions(ShutdownDesktop& desktop, qint64 ownPid)
{
    for (const DesktopWindow& window : desktop.TopLevelWindows()) {
        if (IsWindowToClose(window, MainWindow, ownPid))
            desktop.EndSession(window);
    }
}

// Each process is asked once, however many windows it has; this program's parent and other
// users' processes never.
void TerminateOwners(ShutdownDesktop& desktop, const OwnProcess& self)
{
    QSet<qint64> terminated;
    for (const DesktopWindow& window : desktop.TopLevelWindows()) {
        if (!IsWindowToClose(window, VisibleWindow, self.pid) || terminated.contains(window.pid))
            continue;
        terminated.insert(window.pid);
        if (window.pid == self.parentPid || desktop.ProcessOwner(window.pid) != self.uid)
            continue;
        desktop.TerminateProcess(window.pid);
    }
}

QString WindowText(const DesktopWindow& window)
{
    return QStringLiteral("window 0x%1 \"%2\" of process %3")
        .arg(window.id, 0, 16)
        .arg(window.className)
        .arg(window.pid);
}
}  // namespace

bool IsWindowToClose(const DesktopWindow& window, int kind, qint64 ownPid)
{
    if (!QualifiesForKind(window, kind))
        return false;
    if (window.shell || SparedClasses.contains(window.className))
        return false;
    // A window that does not name its process could be this program's own.
    return window.pid > 0 && window.pid != ownPid;
}

ShutdownResult ShutDownSystem(ShutdownDesktop& desktop)
{
    if (!desktop.EnableShutdownPrivilege())
        return ShutdownNoPrivilege;
    const OwnProcess self = desktop.Self();
    CloseWindows(desktop, PopupWindow, self.pid);
    CloseWindows(desktop, MainWindow, self.pid);
    EndSessions(desktop, self.pid);
    CloseWindows(desktop, PopupWindow, self.pid);
    TerminateOwners(desktop, self);
    return desktop.PowerOff() ? ShutdownDone : ShutdownRefused;
}

void LoggedDesktop::CloseWindow(const DesktopWindow& window)
{
    m_out << QStringLiteral("Shutdown (log only): would close ") << WindowText(window) << Qt::endl;
}

void LoggedDesktop::TerminateProcess(qint64 pid)
{
    m_out << QStringLiteral("Shutdown (log only): would send SIGTERM to process ") << pid << Qt::endl;
}

bool LoggedDesktop::PowerOff()
{
    m_out << QStringLiteral("Shutdown (log only): would power the computer off") << Qt::endl;
    return true;
}
