#include "settings/SettingsKeys.h"

#include <algorithm>
#include <array>

namespace {
using enum Kind;
constexpr std::monostate None;

// A missing line reads as what a file without it has always meant, so that every file users
// already have reads as before; a new file's value is what a new user starts with. Where the two
// differ it is on purpose, and the row says why.
constexpr std::array<SettingRow, KeyCount> Rows{{
    {Key::StorageFolder, "OpslagPad", Text, nullptr, FilledIn, Field::StorageFolder},  // missing: Documents
    {Key::TempFolder, "TempPad", Text, nullptr, FilledIn, Field::TempFolder},          // missing: the system's
    {Key::OutputFormat, "Output-formaat", Text,
     "Code,0,Text,1,TextField,D,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,",
     "Code,0,Text,1,TextField,D,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,", Field::OutputFormat},
    {Key::DateFormat, "Datum-formaat", Text, "MM/DD/YY", "MM/DD/YY", Field::DateFormat},
    {Key::Delimiter, "Scheiding", Text, ",", ",", Field::Delimiter},
    {Key::Language, "Taal", Text, nullptr, FilledIn, Field::Language},  // missing: the system's language
    // Missing: the user's own format, with a decimal dot. A new file names the preset that matches
    // its output format (Plotkeeper's where Plotkeeper is installed).
    {Key::TaProgram, "TA-program", Text, " User format", "MetaStock ASCII 8 columns", Field::TaProgram},
    {Key::RemoveCodeExtension, "Landcode", Flag, "0", "0", Box::RemoveCodeExtension},
    {Key::LastUsedList, "Last used list", Number, "0", "0", None},
    {Key::Username, "Username", Text, "", "", Field::Username},
    {Key::Password, "Password", Text, "", "", Field::Password},
    {Key::AutomaticFileName, "Automatic file name", Flag, "True", "True", None},
    {Key::FixedFileName, "Fixed file name", Text, "", "", Field::FixedFileName},
    // Differ on purpose: a file without the line keeps one file per stock, as it always has; a
    // new user starts with one file per date.
    {Key::OneFilePerStock, "OneFilePerStock", Flag, "True", "False", Box::OneFilePerStock},
    {Key::Grouping, "Grouping", Flag, nullptr, "1", None},  // always on; nothing reads it
    // Differ on purpose: a file without the line keeps the numbered copies ("(1)", "(2)", …) it
    // has always made; a new user's re-runs replace their files instead of piling up copies.
    {Key::Overwrite, "Overwrite", Flag, "False", "1", Box::Overwrite},
    {Key::RememberLastDownload, "LastDownload", Flag, "True", "1", Box::RememberLastDownload},
    // The remembered selection: positions of the main window's selectors. Differ on purpose: a
    // file without them starts on the first entries, a new file on a recent year.
    {Key::Today, "Today", Flag, "False", "False", None},
    {Key::DayStart, "DayStart", Number, "0", "1", None},
    {Key::MonthStart, "MonthStart", Number, "0", "1", None},
    {Key::YearStart, "YearStart", Number, "0", "18", None},
    {Key::DayEnd, "DayEnd", Number, "0", "1", None},
    {Key::MonthEnd, "MonthEnd", Number, "0", "1", None},
    {Key::YearEnd, "YearEnd", Number, "0", "18", None},
    {Key::CompleteList, "CompleteList", Flag, "True", "True", None},
    {Key::Fund, "Fund", Number, "0", "0", None},
    {Key::AscendingDates, "Ascending dates", Flag, "False", "0", Box::AscendingDates},
    {Key::AddHeader, "AddHeader", Flag, "False", "0", Box::AddHeader},
    {Key::Header, "Header", Text, "Add header, separated by commas", "Add header, separated by commas", Field::Header},
    {Key::AppendFiles, "Append files", Flag, "False", "0", Box::AppendFiles},
    {Key::FileExtension, "File extension", Text, "csv", "csv", None},
    {Key::FixedDownloadTime, "Fixed download time", Flag, "False", "0", Box::FixedDownloadTime},
    // Differ on purpose: a file without the line keeps the 23:30 it has always meant; a new user
    // is offered 22:45.
    {Key::FixedTime, "Fixed time", Text, "23,30", "22,45", None},
    {Key::AutoStart, "Auto start", Flag, "False", "0", Box::AutoStart},
    {Key::AutoShutDown, "Auto shut down", Flag, "False", "0", Box::AutoShutDown},
    {Key::ShowNotifications, "Show notifications", Flag, "True", "1", Box::ShowNotifications},
    {Key::NoQuotesFound, "No quotes found", Flag, "False", "0", Box::NoQuotesFound},
    {Key::CodeFN, "CodeFN", Flag, "True", "1", Box::CodeFN},
    {Key::NameFN, "NameFN", Flag, "True", "1", Box::NameFN},
    {Key::DateFN, "DateFN", Flag, "True", "1", Box::DateFN},
    {Key::Decimal, "Decimaal", Text, ".", ".", Field::Decimal},
    {Key::DlSource, "DlSource", Text, nullptr, FilledIn, None},  // missing and new: Tiingo
    {Key::KeyAlphaVantage, "Alpha Vantage API Key", Text, "", "", Field::KeyAlphaVantage},
    {Key::KeyTiingo, "Tiingo API key", Text, "", "", Field::KeyTiingo},
    {Key::KeyMarketData, "Market Data API key", Text, "", "", Field::KeyMarketData},
    {Key::KeyMarketStack, "Market Stack API key", Text, "", "", Field::KeyMarketStack},
    {Key::LimitTiingoHour, "Tiingo Hour Limit", Number, "50", "50", Field::LimitTiingoHour},
    {Key::LimitTiingoDay, "Tiingo Day Limit", Number, "1000", "1000", Field::LimitTiingoDay},
    {Key::TiingoTimeCounter, "Tiingo Time Counter", Text, "", "", None},
    {Key::TiingoCounter, "Tiingo Counter", Number, "0", "0", None},
    {Key::LimitAlphaVantage, "Alpha Vantage Rate Limit", Number, "25", "25", Field::LimitAlphaVantage},
    {Key::AlphaVantagePaid, "Alpha Vantage Paid", Word, "False", "False", Box::AlphaVantagePaid},
    {Key::LimitMarketData, "Market Data Rate Limit", Number, "100", "100", Field::LimitMarketData},
    {Key::MarketDataCredits, "Market Data Credits", Number, "100", "100", None},
    // What Marketstack has left. Differ on purpose: a file without the line keeps the 100 it has
    // always meant; a new file says 0 until Marketstack's first answer tells.
    {Key::MarketStackUsed, "Market Stack Used", Number, "100", "0", None},
    {Key::WindowX, "WindowX-pos", Number, nullptr, FilledIn, None},  // missing: the window stays put
    {Key::WindowY, "WindowY-pos", Number, nullptr, FilledIn, None},  // new: centred on the screen
    {Key::RequestsAtOnce, "Requests at once", Number, "4", "4", Field::RequestsAtOnce},
    {Key::KeyEodHd, "EODHD API key", Text, "", nullptr, Field::KeyEodHd},
    {Key::LimitEodHd, "EODHD Rate Limit", Number, "20", nullptr, Field::LimitEodHd},
    {Key::EodHdUsed, "EODHD Used", Number, "0", nullptr, None},
    {Key::AlphaVantageCounter, "Alpha Vantage Counter", Text, "", nullptr, None},
    {Key::TiingoDayCounter, "Tiingo Day Counter", Text, nullptr, nullptr, None},  // only ever overwritten
    {Key::RawData, "RawData", Flag, "False", nullptr, Box::RawData},
    {Key::SavePerDir, "Bestanden per map opslaan", Flag, "False", nullptr, Box::SavePerDir},
    {Key::AllInOne, "All in one file", Flag, nullptr, nullptr, Box::AllInOne},  // missing: as the state was
    {Key::DlListFN, "DLlistFN", Flag, nullptr, nullptr, Box::DlListFN},         // missing: as the state was
    {Key::IncludeToday, "Include today in Historical", Flag, "False", nullptr, Box::IncludeToday},
    {Key::CheckForUpdates, "Check for updates", Word, "True", nullptr, None},
    {Key::RewriteChangedHistory, "Rewrite changed history", Flag, "True", nullptr, Box::RewriteChangedHistory},
    {Key::LeaveOutFailedQuotes, "Leave out failed quotes", Flag, "False", nullptr, Box::LeaveOutFailedQuotes},
}};

constexpr bool InKeyOrder()
{
    for (std::size_t i = 0; i < KeyCount; ++i) {
        if (Rows[i].key != static_cast<Key>(i))
            return false;
    }
    return true;
}
static_assert(InKeyOrder(), "one row per key, in the order of Key");
}  // namespace

std::span<const SettingRow, KeyCount> SettingRows()
{
    return Rows;
}

const SettingRow& RowOf(Key key)
{
    return Rows[static_cast<std::size_t>(key)];
}

QString KeyName(Key key)
{
    return QString::fromLatin1(RowOf(key).name);
}

QString WhenMissing(Key key)
{
    const char* value = RowOf(key).whenMissing;
    return value ? QString::fromLatin1(value) : QString();
}

int RequestsAtOnceSetting(const QString& value)
{
    bool number = false;
    const int asked = value.trimmed().toInt(&number);
    if (!number)
        return WhenMissing(Key::RequestsAtOnce).toInt();
    return std::clamp(asked, MinRequestsAtOnce, MaxRequestsAtOnce);
}

Key ApiKeyLine(Source source)
{
    switch (source) {
    case Source::AlphaVantage:
        return Key::KeyAlphaVantage;
    case Source::MarketData:
        return Key::KeyMarketData;
    case Source::MarketStack:
        return Key::KeyMarketStack;
    case Source::EodHd:
        return Key::KeyEodHd;
    case Source::Tiingo:
    case Source::MarketWatch:
        break;
    }
    return Key::KeyTiingo;
}
