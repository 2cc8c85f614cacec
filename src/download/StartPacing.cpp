/*
 * Enforces a sliding-window start limit. started() records each start time, and waitMs() drops
 * times older than the window before comparing the count with the limit.
 */
#include "download/StartPacing.h"

#include <QDeadlineTimer>

#include <utility>

StartPacing::StartPacing(int perWindow, int windowMs, Now now)
    : m_perWindow(perWindow), m_windowMs(windowMs), m_now(std::move(now))
{
}

qint64 StartPacing::waitMs()
{
    if (m_perWindow <= 0)
        return 0;
    const qint64 at = now();
    while (!m_starts.empty() && m_starts.front() + m_windowMs <= at)
        m_starts.pop_front();
    if (qsizetype(m_starts.size()) < m_perWindow)
        return 0;
    // With 5 per 60000 ms, the oldest start at 1000 and now at 30000, the wait is 31000 ms.
    return m_starts.front() + m_windowMs - at;
}

void StartPacing::started()
{
    if (m_perWindow > 0)
        m_starts.push_back(now());
}

qint64 StartPacing::now() const
{
    return m_now ? m_now() : QDeadlineTimer::current().deadline();
}
