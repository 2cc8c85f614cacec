#pragma once

#include "settings/SettingsKeys.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct AppState;
class ProgramPaths;

// What reading the settings asks of the main window. Every hook may be left empty.
struct SettingsWindowHooks {
    // The interface language changed: the window applies its captions.
    std::function<void()> languageSwitched;
    // Opens the settings window modally (headless: does nothing, as Cancel).
    std::function<void()> openSettingsWindow;
    // Moves the main window; coordinates in twips (15 per pixel), either may be absent.
    std::function<void(std::optional<int> left, std::optional<int> top)> moveWindow;
    // The left and top position, in twips, that centres the main window on the screen.
    std::function<std::pair<int, int>()> centredPosition;
    // Whether there is an internet connection.
    std::function<bool()> connected;
};

// Reads "settings.ini" into the state at start-up, correcting what is missing, and writes the
// default file when there is no usable one.
class SettingsReader {
public:
    SettingsReader(AppState& state, ProgramPaths& paths, SettingsWindowHooks hooks);

    // False when the settings file is there but cannot be read: it is left as it is, and the
    // state keeps no settings from it.
    bool ReadAndCorrectSettings();
    bool ReadSettings();
    bool WriteDefaultSettings();

    // The 58 lines of a new user's file, CR LF after each.
    static QString ComposeDefaultSettings(const AppState& state, bool plotkeeper, int left, int top);

private:
    enum class Outcome { Done, Failed, Restart };
    Outcome ReadKeyGroups(const QStringList& lines, int& step);
    void ReadDefaults(bool firstStart);
    void SwitchLanguage(const QString& taal);

    // Key lookup in the current lines.
    std::optional<QString> Find(Key key) const;
    bool BooleanOr(Key key, bool whenMissing) const;
    QString TextOr(Key key, const QString& whenMissing) const;
    // The same with the value the settings table gives a missing line.
    bool Boolean(Key key) const;
    QString Text(Key key) const;

    void ReadFolders();
    void ReadOutputFormat();
    void ReadLastUsedList();
    void ReadFileNameSettings();
    void ReadToday();
    void ReadDatePositions();
    void ReadListChoice();
    void ReadApiKeys();
    void ReadCounters();
    void ReadSource();
    void ReadMarketDataCredits();
    void ReadWindowPosition();

    AppState& m_state;
    ProgramPaths& m_paths;
    SettingsWindowHooks m_hooks;
    QStringList m_lines;
};
