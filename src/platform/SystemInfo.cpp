#include "platform/SystemInfo.h"

#include <QNetworkInformation>
#include <QSysInfo>

QString WindowsVersionDescription()
{
    return QSysInfo::prettyProductName() + QStringLiteral(",  Reg.Vers: ") + QSysInfo::kernelVersion();
}

bool GetConnectedState()
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return true;
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return true;
    const auto reach = info->reachability();
    return reach == QNetworkInformation::Reachability::Online || reach == QNetworkInformation::Reachability::Unknown;
}
