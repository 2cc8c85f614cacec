#pragma once

#include "state/Sources.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

struct AppState;

// The check boxes and options of the settings window, by what they stand for.
enum class Box {
    SavePerDir,  // files in a folder per download list
    FixedName,   // a fixed file name (else automatic names)
    CodeFN,      // file-name parts of automatic names
    NameFN,
    DateFN,
    DlListFN,
    OneFilePerDay,  // the three file arrangements
    OneFilePerStock,
    AllInOne,
    RawData,
    Overwrite,
    RememberLastDownload,
    AscendingDates,
    AppendFiles,
    FixedDownloadTime,
    AutoStart,
    AutoShutDown,
    IncludeToday,
    ShowNotifications,
    NoQuotesFound,
    RemoveCodeExtension,  // "Landcode"
    AddHeader,
    AlphaVantagePaid,
};
inline constexpr std::size_t BoxCount = 23;

// The text boxes and lists of the settings window.
enum class Field {
    StorageFolder,
    TempFolder,
    FixedFileName,
    FixedExtension,      // the extension beside the fixed name
    AutomaticExtension,  // the extension of automatic names
    Hour,
    Minute,
    Username,
    Password,
    Header,
    Language,
    TaProgram,
    OutputFormat,
    DateFormat,
    Delimiter,  // as the list shows it: "tab" for a TAB
    Decimal,
    KeyAlphaVantage,
    KeyTiingo,
    KeyMarketData,
    KeyMarketStack,
    KeyEodHd,
    LimitTiingoHour,
    LimitTiingoDay,
    LimitAlphaVantage,
    LimitMarketData,
    LimitMarketStack,
    LimitEodHd,
};
inline constexpr std::size_t FieldCount = 27;

// The keys of the remembered download selection, which the window writes back as it read them.
inline constexpr std::array<const char*, 9> RememberedKeys = {
    "Today", "DayStart", "MonthStart", "YearStart", "DayEnd", "MonthEnd", "YearEnd", "CompleteList", "Fund"};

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

// The settings file the window writes: its 57 lines in their fixed order, "Last used list" the
// ninth. `listPosition` is the main window's list selector, -1 for none.
QString ComposeSettingsWindowText(const SettingsFormValues& values, int listPosition, const AppState& state);

// Appends the account lines (keys, limits, plan and Market Data credits) to `text`.
bool AppendAccountSettings(QString& text, const SettingsFormValues& values, const AppState& state);
