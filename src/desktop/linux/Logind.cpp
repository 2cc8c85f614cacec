#include "desktop/linux/Logind.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace {
QDBusMessage CallManager(const QString& method, const QVariantList& arguments = {})
{
    QDBusInterface manager(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
    if (!manager.isValid())
        return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
                                         QStringLiteral("logind is not running"));
    return manager.callWithArgumentList(QDBus::Block, method, arguments);
}
}  // namespace

namespace Logind {
bool CanPowerOff()
{
    const QDBusReply<QString> answer = CallManager(QStringLiteral("CanPowerOff"));
    return answer.isValid() && answer.value() == QStringLiteral("yes");
}

bool PowerOff()
{
    const bool interactive = false;
    return CallManager(QStringLiteral("PowerOff"), {interactive}).type() != QDBusMessage::ErrorMessage;
}
}  // namespace Logind
