#include "desktop/PlatformDesktop.h"

#include "desktop/linux/Logind.h"
#include "desktop/linux/X11Windows.h"
#include "platform/ShutdownDesktop.h"

#include <QByteArray>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A Linux desktop: logind powers off; under X11 the window manager's client list gives the windows
// (a Wayland session shows no other program's windows, so there the window passes find none);
// processes are asked to end with SIGTERM, never killed.
class LinuxDesktop : public ShutdownDesktop {
public:
    bool EnableShutdownPrivilege() override { return Logind::CanPowerOff(); }

    QList<DesktopWindow> TopLevelWindows() override
    {
        const X11Windows* windows = Windows();
        return windows ? windows->TopLevelWindows() : QList<DesktopWindow>();
    }

    void CloseWindow(const DesktopWindow& window) override
    {
        if (const X11Windows* windows = Windows())
            windows->Close(window.id);
    }

    // X11 has no request to end a program's session.
    void EndSession(const DesktopWindow&) override {}

    OwnProcess Self() const override
    {
        return {static_cast<qint64>(getpid()), static_cast<qint64>(getppid()), static_cast<uint>(getuid())};
    }

    std::optional<uint> ProcessOwner(qint64 pid) const override
    {
        struct stat info = {};
        const QByteArray path = "/proc/" + QByteArray::number(pid);
        if (pid <= 0 || stat(path.constData(), &info) != 0)
            return std::nullopt;
        return static_cast<uint>(info.st_uid);
    }

    void TerminateProcess(qint64 pid) override
    {
        // Only ever a positive number: 0 and negative numbers would reach whole process groups.
        if (pid > 0)
            kill(static_cast<pid_t>(pid), SIGTERM);
    }

    bool PowerOff() override { return Logind::PowerOff(); }

private:
    static bool Wayland()
    {
        return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
               || qEnvironmentVariable("XDG_SESSION_TYPE") == QStringLiteral("wayland");
    }

    // Connects to the display when the shutdown first asks; none under Wayland.
    const X11Windows* Windows()
    {
        if (!m_windows && !Wayland())
            m_windows = std::make_unique<X11Windows>();
        return m_windows.get();
    }

    std::unique_ptr<X11Windows> m_windows;
};
}  // namespace

std::unique_ptr<ShutdownDesktop> PlatformDesktop()
{
    return std::make_unique<LinuxDesktop>();
}
