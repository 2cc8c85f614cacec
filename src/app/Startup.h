#pragma once

#include "settings/ProgramPaths.h"
#include "settings/SettingsReader.h"

struct AppState;

// The start-up work that needs no window: folders, the system description, the settings (with
// the language and the connection check), and the tidying before the first run.
class Startup {
public:
    Startup(AppState& state, PlatformFolders folders, SettingsWindowHooks hooks);

    // Folders, the previous start's error log moved aside, system description, settings. False
    // when the folders could not be set up or the settings file cannot be read.
    bool LoadSettings();
    // Help folder of the language and user agent.
    void PrepareForRuns();

private:
    AppState& m_state;
    ProgramPaths m_paths;
    SettingsReader m_settings;
};
