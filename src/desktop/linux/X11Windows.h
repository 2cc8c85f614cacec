#pragma once

#include "platform/ShutdownDesktop.h"

#include <QList>

#include <memory>

// The top-level client windows of an X11 desktop, as its window manager lists them (EWMH).
class X11Windows {
public:
    // Connects to the display of DISPLAY; without one there are no windows.
    X11Windows();
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    QList<DesktopWindow> TopLevelWindows() const;
    // The window manager's close request, as the window's close button makes it.
    void Close(quint64 window) const;

private:
    struct Connection;
    std::unique_ptr<Connection> m_x;
};
