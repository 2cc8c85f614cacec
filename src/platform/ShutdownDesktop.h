#pragma once

#include <QList>
#include <QString>

#include <optional>

// One top-level window of the desktop, as the shutdown judges it.
struct DesktopWindow {
    quint64 id = 0;
    QString className;
    bool visible = false;
    bool disabled = false;
    bool toolWindow = false;
    bool popup = false;
    // The desktop itself or a panel: spared like the shell's own window classes.
    bool shell = false;
    // The process that owns the window; 0 when the window does not say (or lives on another machine).
    qint64 pid = 0;
};

// The program's own process: never closed, never signalled, and neither is its parent.
struct OwnProcess {
    qint64 pid = 0;
    qint64 parentPid = 0;
    uint uid = 0;
};

// The desktop the shutdown works on: its top-level windows, its processes and the power-off.
// The program installs the system's desktop (or one that only prints) at start-up; without one
// installed nothing can be closed, signalled or powered off.
class ShutdownDesktop {
public:
    virtual ~ShutdownDesktop() = default;

    // False when this user may not power the machine off.
    virtual bool EnableShutdownPrivilege() = 0;
    virtual QList<DesktopWindow> TopLevelWindows() = 0;
    // Asks the window to close, without waiting for it.
    virtual void CloseWindow(const DesktopWindow& window) = 0;
    // Asks the window's program to end its session, where the desktop has such a request.
    virtual void EndSession(const DesktopWindow& window) = 0;
    virtual OwnProcess Self() const = 0;
    // The user running the process; none when it is gone or cannot be read.
    virtual std::optional<uint> ProcessOwner(qint64 pid) const = 0;
    // Asks the process to end (it gets the chance to save).
    virtual void TerminateProcess(qint64 pid) = 0;
    // False when the system refused.
    virtual bool PowerOff() = 0;
};

// No desktop to act on: no right to power off, no windows, no processes. Installed until the
// program installs its own, and on systems without a backend.
class NoDesktop : public ShutdownDesktop {
public:
    bool EnableShutdownPrivilege() override { return false; }
    QList<DesktopWindow> TopLevelWindows() override { return {}; }
    void CloseWindow(const DesktopWindow&) override {}
    void EndSession(const DesktopWindow&) override {}
    OwnProcess Self() const override { return {}; }
    std::optional<uint> ProcessOwner(qint64) const override { return std::nullopt; }
    void TerminateProcess(qint64) override {}
    bool PowerOff() override { return false; }
};

ShutdownDesktop& shutdownDesktop();
void installShutdownDesktop(ShutdownDesktop* desktop);
