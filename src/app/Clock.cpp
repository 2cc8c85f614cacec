/*
 * Current time and date, shifted by an offset read once from PRICEGLEANER_NOW; reset makes the
 * next call read the variable again.
 */
#include "app/Clock.h"

#include <QtGlobal>

#include <optional>

namespace {
std::optional<qint64> g_offsetMs;

qint64 offsetMs()
{
    if (!g_offsetMs) {
        // Set to zero first, so an unset or unusable variable is not read again.
        g_offsetMs = 0;
        const QString fixed = qEnvironmentVariable("PRICEGLEANER_NOW");
        if (!fixed.isEmpty()) {
            const QDateTime wanted = QDateTime::fromString(fixed, Qt::ISODate);
            // Keeping an offset rather than the moment lets the shifted clock keep running.
            if (wanted.isValid())
                g_offsetMs = QDateTime::currentDateTime().msecsTo(wanted);
            else
                qWarning("PRICEGLEANER_NOW is not a date and time such as 2024-01-31T18:00:00; using the real clock");
        }
    }
    return *g_offsetMs;
}
}  // namespace

namespace Clock {
QDateTime now()
{
    return QDateTime::currentDateTime().addMSecs(offsetMs());
}

QDate today()
{
    return now().date();
}

void reset()
{
    g_offsetMs.reset();
}
}  // namespace Clock
