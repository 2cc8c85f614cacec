#pragma once

#include <QString>

struct AppState;

// Where the main window stands, in twips.
struct WindowPlace {
    int leftTwips = 0, topTwips = 0, widthTwips = 0;
};

// What the main window shows when it closes, as the exit save stores it.
struct ExitSelection : WindowPlace {
    bool latestQuotes = false;
    int dayStart = -1, monthStart = -1, yearStart = -1;  // positions of the date selectors
    int dayEnd = -1, monthEnd = -1, yearEnd = -1;
    bool completeList = false;
    int fund = -1;  // position of the ticker selector
    int list = -1;  // position of the download-list selector, -1 for none
};

// The settings text as the exit save leaves it: every line of `current` kept, the counter and
// window-position lines the file lacks added, and the remembered selection, the source, the
// counters, the update check and the window position replaced by their values now. Lines are
// told apart by their key (the text before the first "="), never by text inside a value, so a
// header or a file name that happens to hold a key's name is left alone.
QString ExitSettingsText(const QString& current, const AppState& state, const ExitSelection& window);

// The settings text with the lines that follow the program's state rather than the main window's
// selection (the source, the counters, the update check and the window position) added where
// missing and set to their values now, as the exit save sets them; every other line kept.
QString WithStateLines(const QString& current, const AppState& state, const WindowPlace& place);

// Writes the exit save's text over the settings file. Nothing happens when remembering the last
// download is off or the program runs from the command line, nor when the file exists but cannot
// be read (it is never replaced by what little the exit save knows). True when it wrote.
bool SaveSettingsOnExit(const AppState& state, const ExitSelection& window);
