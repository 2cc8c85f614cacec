#include "platform/PlatformFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
QString EnvFolderOr(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return QDir::cleanPath(value.isEmpty() ? fallback : value);
}

QString StandardFolder(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}
}  // namespace

PlatformFolders PlatformFolders::System()
{
    PlatformFolders f;
    f.programFolder = QDir::cleanPath(QCoreApplication::applicationDirPath());
    const QString home = QDir::homePath();
    f.appData = EnvFolderOr("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    f.commonAppData = EnvFolderOr("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    f.documents = StandardFolder(QStandardPaths::DocumentsLocation);
    f.desktop = StandardFolder(QStandardPaths::DesktopLocation);
    f.temp = EnvFolderOr("TEMP", QDir::tempPath());
    f.programFiles = QStringLiteral("/opt");
    return f;
}
