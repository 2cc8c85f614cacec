#include "app/Startup.h"

#include "errorlog/ErrorHandler.h"
#include "platform/SystemInfo.h"
#include "state/AppState.h"
#include "state/Version.h"
#include "texts/Texts.h"

Startup::Startup(AppState& state, PlatformFolders folders, SettingsWindowHooks hooks)
    : m_state(state), m_paths(state, std::move(folders)), m_settings(state, m_paths, std::move(hooks))
{
}

bool Startup::LoadSettings()
{
    // Messages before the settings are read already speak the machine's language.
    ApplyLanguageTexts(m_state, DefaultLanguage());
    if (!m_paths.SetProgramPaths())
        return false;
    // The previous start's error log goes aside as soon as its folder is known, before anything
    // of this start can fail: every entry of this start lands in the log its message names.
    CleanUpErrorLog(m_state);
    m_state.sWindowsVersion = WindowsVersionDescription();
    return m_settings.ReadAndCorrectSettings();
}

void Startup::PrepareForRuns()
{
    m_state.strHTMLHelpFilePath = HelpFolderFor(m_state);
    m_state.sUserAgent = Version::UserAgent();
}
