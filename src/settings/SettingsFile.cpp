#include "settings/SettingsFile.h"

#include "files/DiskRW.h"
#include "settings/SettingsLookup.h"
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

QString WithSettingsLine(const QString& content, const QString& key, const QString& value)
{
    QStringList lines = SplitSettingsLines(content);
    // The line end after the last line is the writer's own, not a blank line.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    const QString line = key + u'=' + value;
    QString old;
    int index = -1;
    if (ReadSettings(lines, key, QStringLiteral("="), old, index))
        lines[index] = line;
    else
        lines.append(line);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
