#pragma once

#include <QString>

struct AppState;

// The settings file at sSettingsPath, readable and writable by its owner only.
QString ReadSettingsFile(const AppState& state, bool& success);
bool WriteSettingsFile(const AppState& state, const QString& content);

// The settings text with the line of `key` set to `value`: the first line of that key is
// replaced where it stands, or a new line is added at the end; every other line is kept as it
// is. The text gets CR LF line ends.
QString WithSettingsLine(const QString& content, const QString& key, const QString& value);
