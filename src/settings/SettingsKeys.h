#pragma once

#include "settings/SettingsControls.h"
#include "state/Sources.h"

#include <QString>

#include <span>
#include <variant>

// Every line of settings.ini, by what it holds. The lines of a new user's file come first, in
// their order in that file.
enum class Key {
    StorageFolder,
    TempFolder,
    OutputFormat,
    DateFormat,
    Delimiter,
    Language,
    TaProgram,
    RemoveCodeExtension,
    LastUsedList,
    Username,
    Password,
    AutomaticFileName,
    FixedFileName,
    OneFilePerStock,
    Grouping,
    Overwrite,
    RememberLastDownload,
    Today,
    DayStart,
    MonthStart,
    YearStart,
    DayEnd,
    MonthEnd,
    YearEnd,
    CompleteList,
    Fund,
    AscendingDates,
    AddHeader,
    Header,
    AppendFiles,
    FileExtension,
    FixedDownloadTime,
    FixedTime,
    AutoStart,
    AutoShutDown,
    ShowNotifications,
    NoQuotesFound,
    CodeFN,
    NameFN,
    DateFN,
    Decimal,
    DlSource,
    KeyAlphaVantage,
    KeyTiingo,
    KeyMarketData,
    KeyMarketStack,
    LimitTiingoHour,
    LimitTiingoDay,
    TiingoTimeCounter,
    TiingoCounter,
    LimitAlphaVantage,
    AlphaVantagePaid,
    LimitMarketData,
    MarketDataCredits,
    MarketStackUsed,
    WindowX,
    WindowY,
    RequestsAtOnce,
    // Lines a new file does not have.
    KeyEodHd,
    LimitEodHd,
    EodHdUsed,
    AlphaVantageCounter,
    TiingoDayCounter,
    RawData,
    SavePerDir,
    AllInOne,
    DlListFN,
    IncludeToday,
    CheckForUpdates,
    RewriteChangedHistory,
    LeaveOutFailedQuotes,
};
inline constexpr std::size_t KeyCount = 71;

// How a line's value is written and read.
enum class Kind {
    Text,
    Flag,  // "1" or "0" as written; read as a Boolean ("True", "False" or a number)
    Word,  // "True" or "False" as written; read as a Boolean
    Number,
};

// The settings window's control that shows a line, if one does on its own.
using Control = std::variant<std::monostate, Box, Field>;

// The value of a new file's line that depends on the machine or the program's state: the
// default file's writer fills it in.
inline constexpr char FilledIn[] = "(filled in)";

struct SettingRow {
    Key key;
    const char* name;  // as users' files spell it: renaming one loses every user's value
    Kind kind;
    const char* whenMissing;  // what a missing line stands for; nullptr: no fixed value (the reader's comment says)
    const char* newFile;      // the value in a new user's file; nullptr: a new file has no such line
    Control control;
};

// Every settings line, in the order of Key.
std::span<const SettingRow, KeyCount> SettingRows();
const SettingRow& RowOf(Key key);
// The key as users' files spell it.
QString KeyName(Key key);
// What a missing line stands for; empty for a row without a fixed value.
QString WhenMissing(Key key);

// "Requests at once" as a value of the settings file: a number outside 1 to 8 is the nearest of
// them, a value that is no number the missing line's.
int RequestsAtOnceSetting(const QString& value);

// The line of a source's API key. MarketWatch has no account and gives KeyTiingo.
Key ApiKeyLine(Source source);
