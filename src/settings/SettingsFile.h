#pragma once

#include <QString>

struct AppState;

// The settings file at sSettingsPath, readable and writable by its owner only.
QString ReadSettingsFile(const AppState& state, bool& success);
bool WriteSettingsFile(const AppState& state, const QString& content);
