#pragma once

#include "platform/ShutdownDesktop.h"

#include <QHash>
#include <QStringList>

// A desktop for tests: its windows and processes are a list, and every request the shutdown
// makes ("close 0x3", "end session 0x3", "SIGTERM 42", "power off") is recorded in order, so
// nothing real is ever closed, signalled or powered off. Installs itself for its lifetime.
class FakeDesktop : public ShutdownDesktop {
public:
    FakeDesktop() { installShutdownDesktop(this); }
    ~FakeDesktop() override { installShutdownDesktop(nullptr); }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    bool EnableShutdownPrivilege() override
    {
        actions.append(QStringLiteral("privilege"));
        return privilege;
    }
    QList<DesktopWindow> TopLevelWindows() override { return windows; }
    void CloseWindow(const DesktopWindow& window) override { actions.append(Named(u"close", window.id)); }
    void EndSession(const DesktopWindow& window) override { actions.append(Named(u"end session", window.id)); }
    OwnProcess Self() const override { return self; }
    std::optional<uint> ProcessOwner(qint64 pid) const override
    {
        return owners.contains(pid) ? std::optional<uint>(owners.value(pid)) : std::nullopt;
    }
    void TerminateProcess(qint64 pid) override { actions.append(QStringLiteral("SIGTERM %1").arg(pid)); }
    bool PowerOff() override
    {
        actions.append(QStringLiteral("power off"));
        return powerOffWorks;
    }

    // The actions other than the privilege check.
    QStringList requests() const
    {
        QStringList done = actions;
        done.removeAll(QStringLiteral("privilege"));
        return done;
    }

    bool privilege = true;
    bool powerOffWorks = true;
    OwnProcess self{100, 99, 1000};
    QList<DesktopWindow> windows;
    QHash<qint64, uint> owners;  // process number → user
    QStringList actions;

private:
    static QString Named(QStringView action, quint64 id)
    {
        return action.toString() + QStringLiteral(" 0x") + QString::number(id, 16);
    }
};
