#pragma once

#include <cstddef>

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
    RemoveCodeExtension,
    AddHeader,
    AlphaVantagePaid,
    RewriteChangedHistory,  // a file whose history changed at the source: rewritten (else only told)
    LeaveOutFailedQuotes,   // quote lines that fail the checks are not written
};
inline constexpr std::size_t BoxCount = 25;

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
    RequestsAtOnce,
};
inline constexpr std::size_t FieldCount = 28;
