#pragma once

#include "settings/SettingsControls.h"
#include "settings/SettingsKeys.h"
#include "state/Sources.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

struct AppState;

// The lines of the remembered download selection, which the window writes back as it read them.
inline constexpr std::array<Key, 9> RememberedKeys = {Key::Today,     Key::DayStart,     Key::MonthStart,
                                                      Key::YearStart, Key::DayEnd,       Key::MonthEnd,
                                                      Key::YearEnd,   Key::CompleteList, Key::Fund};

// Everything the settings window shows, as plain values.
struct SettingsFormValues {
    std::array<bool, BoxCount> boxes{};
    std::array<QString, FieldCount> fields;
    // What the file held for RememberedKeys, as whole numbers.
    std::array<QString, 9> remembered;

    bool& operator[](Box box) { return boxes[static_cast<std::size_t>(box)]; }
    bool operator[](Box box) const { return boxes[static_cast<std::size_t>(box)]; }
    QString& operator[](Field field) { return fields[static_cast<std::size_t>(field)]; }
    const QString& operator[](Field field) const { return fields[static_cast<std::size_t>(field)]; }
};

// The key box of a source; Field::KeyTiingo and so on (MarketWatch has none and gives KeyTiingo).
Field KeyFieldOf(Source source);

// The values of a file without settings: the window's own defaults.
SettingsFormValues DefaultFormValues(const AppState& state);

// The window's values from the lines of a settings file, each missing key taking its default.
// `storageFolderMissing` tells that the file named no storage folder.
SettingsFormValues ReadFormValues(const QStringList& lines, const AppState& state, bool& storageFolderMissing);

// The settings file the window writes: its 58 lines in their fixed order, the list selector's
// line the ninth. `listPosition` is the main window's list selector, -1 for none.
QString ComposeSettingsWindowText(const SettingsFormValues& values, int listPosition, const AppState& state);
