#pragma once

#include "platform/ShutdownDesktop.h"

#include <QTextStream>

// What ShutDownSystem reports.
enum ShutdownResult : int { ShutdownDone = 0, ShutdownNoPrivilege = 1, ShutdownRefused = 2 };

// Window kinds of the passes: 1 visible; 2 visible, enabled, no tool window and no pop-up;
// 3 a visible, enabled pop-up that is no tool window; any other kind takes every window.
enum WindowKind : int { VisibleWindow = 1, MainWindow = 2, PopupWindow = 3 };

// Powers the machine off forcefully, so that an unattended machine really goes off: with the right
// to power off, other programs' pop-ups and main windows are asked to close and their sessions to
// end, the processes still owning visible windows are asked to end (each once), and then the
// power-off is asked for. The desktop shell, the browser and this program are spared throughout.
// Without the right nothing is touched.
ShutdownResult ShutDownSystem(ShutdownDesktop& desktop);

// The window qualifies for the kind, is of no spared class and belongs to a known process other
// than `ownPid`.
bool IsWindowToClose(const DesktopWindow& window, int kind, qint64 ownPid);

// Acts out nothing: prints one line for each window it would close, each process it would signal
// and the power-off it would ask for, and reads the windows and processes from `seen`.
class LoggedDesktop : public ShutdownDesktop {
public:
    LoggedDesktop(ShutdownDesktop& seen, QTextStream& out) : m_seen(seen), m_out(out) {}

    bool EnableShutdownPrivilege() override { return true; }
    QList<DesktopWindow> TopLevelWindows() override { return m_seen.TopLevelWindows(); }
    void CloseWindow(const DesktopWindow& window) override;
    // The Linux desktops have no end-session request: there is nothing that would be done.
    void EndSession(const DesktopWindow&) override {}
    OwnProcess Self() const override { return m_seen.Self(); }
    std::optional<uint> ProcessOwner(qint64 pid) const override { return m_seen.ProcessOwner(pid); }
    void TerminateProcess(qint64 pid) override;
    bool PowerOff() override;

private:
    ShutdownDesktop& m_seen;
    QTextStream& m_out;
};
