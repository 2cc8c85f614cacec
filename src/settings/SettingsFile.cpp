#include "settings/SettingsFile.h"

#include "files/DiskRW.h"
#include "state/AppState.h"

QString ReadSettingsFile(const AppState& state, bool& success)
{
    QString content;
    if (ReadUserFile(state.sSettingsPath, content))
        success = true;
    return content;
}

bool WriteSettingsFile(const AppState& state, const QString& content)
{
    return WriteFileToDisk(state.sSettingsPath, content, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
