#pragma once

#include <QtGlobal>

#include <deque>
#include <functional>

// The starts of requests to one source, kept within what its plan allows a minute: never more
// than `perWindow` starts in any `windowMs`, counted over every connection (a sliding window of
// the start times, not a minute on the clock's face). Without a number it never holds a start back.
class StartPacing {
public:
    // Milliseconds on a clock that only runs forward.
    using Now = std::function<qint64()>;

    StartPacing() = default;
    StartPacing(int perWindow, int windowMs, Now now = {});

    // How long until the next request may start; 0 when it may start now.
    qint64 waitMs();
    // A request starts now.
    void started();

private:
    qint64 now() const;

    int m_perWindow = 0;  // 0: no limit known
    int m_windowMs = 60000;
    Now m_now;
    std::deque<qint64> m_starts;  // within the last window, oldest first
};
