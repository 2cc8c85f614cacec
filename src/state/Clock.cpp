#include "state/Clock.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <optional>

namespace {
// A fixed start (from PRICEGLEANER_NOW) runs on by a monotonic timer, so that a system clock
// stepped back never makes "now" earlier than the start.
struct FixedStart {
    QDateTime start;
    QElapsedTimer elapsed;
};

bool g_read = false;
std::optional<FixedStart> g_fixed;

const std::optional<FixedStart>& Fixed()
{
    if (!g_read) {
        g_read = true;
        g_fixed.reset();
        const QString wanted = qEnvironmentVariable("PRICEGLEANER_NOW");
        if (!wanted.isEmpty()) {
            const QDateTime start = QDateTime::fromString(wanted, Qt::ISODate);
            if (start.isValid()) {
                g_fixed = FixedStart{start, {}};
                g_fixed->elapsed.start();
            } else {
                qWarning("PRICEGLEANER_NOW is not a date and time such as 2024-01-31T18:00:00; using the real clock");
            }
        }
    }
    return g_fixed;
}
}  // namespace

namespace Clock {
QDateTime now()
{
    const auto& fixed = Fixed();
    return fixed ? fixed->start.addMSecs(fixed->elapsed.elapsed()) : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void reset()
{
    g_read = false;
}
}  // namespace Clock
