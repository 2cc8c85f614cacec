#include "platform/PlatformFolders.h"

#include "platform/ProcessSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

QString UserHome(const QString& homeVariable, const std::function<QString()>& passwordDatabaseHome)
{
    if (!homeVariable.isEmpty())
        return homeVariable;
    const QString home = QDir::cleanPath(passwordDatabaseHome());
    if (home.isEmpty() || !QDir::isAbsolutePath(home) || QDir(home).isRoot())
        return {};
    return home;
}

bool SettleHomeFolder()
{
    const QString variable = qEnvironmentVariable("HOME");
    const QString home = UserHome(variable, PasswordDatabaseHome);
    if (home.isEmpty())
        return false;
    if (variable.isEmpty())
        qputenv("HOME", QFile::encodeName(home));
    return true;
}
