#include "settings/SettingsWindowFile.h"

#include "messages/AppError.h"
#include "settings/ProgramPaths.h"
#include "settings/SettingsLookup.h"
#include "state/AppState.h"
#include "texts/Texts.h"

#include <optional>

namespace {
const QString CrLf = QStringLiteral("\r\n");
const QString UserFormat = QStringLiteral(" User format");

// A key box and the settings line it is saved as.
struct BoxKey {
    Box box;
    const char* key;
    bool whenMissing;
};

// The check boxes read from the file by their own key, with the value a missing key stands for.
constexpr BoxKey BoxKeys[] = {
    {Box::SavePerDir, "Bestanden per map opslaan", false},
    {Box::RemoveCodeExtension, "Landcode", false},
    {Box::CodeFN, "CodeFN", true},
    {Box::NameFN, "NameFN", true},
    {Box::DateFN, "DateFN", true},
    {Box::Overwrite, "Overwrite", false},
    {Box::RememberLastDownload, "LastDownload", true},
    {Box::AscendingDates, "Ascending dates", false},
    {Box::AddHeader, "AddHeader", false},
    {Box::AppendFiles, "Append files", false},
    {Box::FixedDownloadTime, "Fixed download time", false},
    {Box::AutoStart, "Auto start", false},
    {Box::AutoShutDown, "Auto shut down", false},
    {Box::ShowNotifications, "Show notifications", true},
    {Box::NoQuotesFound, "No quotes found", false},
    {Box::RawData, "RawData", false},
    {Box::IncludeToday, "Include today in Historical", false},
};

struct FieldKey {
    Field field;
    const char* key;
    const char* whenMissing;
};

// The text boxes and lists read from the file as they stand.
constexpr FieldKey FieldKeys[] = {
    {Field::TempFolder, "TempPad", nullptr},  // the system's temporary folder
    {Field::Username, "Username", ""},
    {Field::Password, "Password", ""},
    {Field::FixedFileName, "Fixed file name", ""},
    {Field::KeyAlphaVantage, "Alpha Vantage API Key", ""},
    {Field::KeyTiingo, "Tiingo API key", ""},
    {Field::KeyMarketData, "Market Data API key", ""},
    {Field::KeyMarketStack, "Market Stack API key", ""},
    {Field::KeyEodHd, "EODHD API key", ""},
    {Field::LimitTiingoHour, "Tiingo Hour Limit", "50"},
    {Field::LimitTiingoDay, "Tiingo Day Limit", "1000"},
    {Field::LimitAlphaVantage, "Alpha Vantage Rate Limit", "25"},
    {Field::LimitMarketData, "Market Data Rate Limit", "100"},
    {Field::LimitEodHd, "EODHD Rate Limit", "20"},
};

class Lines {
public:
    explicit Lines(const QStringList& lines) : m_lines(lines) {}

    std::optional<QString> Find(const char* key) const
    {
        QString value;
        int index = 0;
        if (!ReadSettings(m_lines, QString::fromLatin1(key), QStringLiteral("="), value, index))
            return std::nullopt;
        return value;
    }
    QString TextOr(const char* key, const QString& whenMissing) const { return Find(key).value_or(whenMissing); }
    // A value that is not a Boolean shows as the default, as a missing one does.
    bool BooleanOr(const char* key, bool whenMissing) const
    {
        const auto value = Find(key);
        try {
            return value ? ToBoolean(*value) : whenMissing;
        } catch (const AppError&) {
            return whenMissing;
        }
    }

private:
    const QStringList& m_lines;
};

// A remembered selection value as a whole number; "True" and "False" keep their meaning as 1 and 0.
QString AsWholeNumber(const std::optional<QString>& value)
{
    if (!value)
        return QStringLiteral("0");
    try {
        if (value->compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("1");
        return QString::number(ToWholeNumber(*value));
    } catch (const AppError&) {
        return QStringLiteral("0");
    }
}

void ReadArrangement(const Lines& file, SettingsFormValues& v, const AppState& state)
{
    v[Box::AllInOne] = file.BooleanOr("All in one file", state.bAllInOne);
    v[Box::OneFilePerStock] = !v[Box::AllInOne] && file.BooleanOr("OneFilePerStock", true);
    v[Box::OneFilePerDay] = !v[Box::AllInOne] && !v[Box::OneFilePerStock];
    v[Box::DlListFN] = file.BooleanOr("DLlistFN", state.bDLlistFN);
}

void ReadFileName(const Lines& file, SettingsFormValues& v)
{
    v[Box::FixedName] = !file.BooleanOr("Automatic file name", true);
    const QString extension = file.TextOr("File extension", QStringLiteral("csv"));
    v[Field::AutomaticExtension] = v[Box::FixedName] ? QStringLiteral("csv") : extension;
    v[Field::FixedExtension] = v[Box::FixedName] ? extension : QString();
}

void ReadOutputFormat(const Lines& file, SettingsFormValues& v)
{
    v[Field::OutputFormat] = file.TextOr("Output-formaat", DefaultOutputFormat);
    v[Field::Delimiter] = file.TextOr("Scheiding", QStringLiteral(","));
    v[Field::Decimal] = file.TextOr("Decimaal", QStringLiteral("."));
    const auto preset = file.Find("TA-program");
    v[Field::TaProgram] = preset.value_or(UserFormat);
    // A spreadsheet preset decides the decimal sign, as at start-up.
    if (!preset || *preset == QStringLiteral("Excel , ."))
        v[Field::Decimal] = QStringLiteral(".");
    else if (*preset == QStringLiteral("Excel ; ,"))
        v[Field::Decimal] = QStringLiteral(",");
}

void ReadFixedTime(const Lines& file, SettingsFormValues& v)
{
    const QString time = file.TextOr("Fixed time", QStringLiteral("23,30"));
    v[Field::Hour] = time.section(u',', 0, 0);
    v[Field::Minute] = time.section(u',', 1, 1);
}

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

void AddLine(QString& text, const char* key, const QString& value)
{
    text += QLatin1String(key) + u'=' + value + CrLf;
}

}  // namespace

Field KeyFieldOf(Source source)
{
    switch (source) {
    case Source::AlphaVantage:
        return Field::KeyAlphaVantage;
    case Source::MarketData:
        return Field::KeyMarketData;
    case Source::MarketStack:
        return Field::KeyMarketStack;
    case Source::EodHd:
        return Field::KeyEodHd;
    case Source::Tiingo:
    case Source::MarketWatch:
        break;
    }
    return Field::KeyTiingo;
}

SettingsFormValues DefaultFormValues(const AppState& state)
{
    bool storageFolderMissing = false;
    SettingsFormValues values = ReadFormValues({}, state, storageFolderMissing);
    values[Field::Language] = DefaultLanguage();
    return values;
}

SettingsFormValues ReadFormValues(const QStringList& lines, const AppState& state, bool& storageFolderMissing)
{
    const Lines file(lines);
    SettingsFormValues v;
    const auto storage = file.Find("OpslagPad");
    storageFolderMissing = !storage;
    v[Field::StorageFolder] = storage.value_or(DocumentsStorageFolder(state));
    for (const auto& [field, key, whenMissing] : FieldKeys)
        v[field] = file.TextOr(key, whenMissing ? QString::fromLatin1(whenMissing) : state.sSystemTempFolder);
    for (const auto& [box, key, whenMissing] : BoxKeys)
        v[box] = file.BooleanOr(key, whenMissing);
    v[Field::Language] = file.TextOr("Taal", DefaultLanguage());
    v[Field::DateFormat] = file.TextOr("Datum-formaat", DefaultDateFormat);
    v[Field::Header] = file.TextOr("Header", DefaultHeaderText);
    v[Field::LimitMarketStack] = QStringLiteral("100");  // the file keeps no Marketstack limit
    v[Box::AlphaVantagePaid] =
        !file.TextOr("Alpha Vantage Paid", {}).isEmpty() && file.BooleanOr("Alpha Vantage Paid", false);
    ReadOutputFormat(file, v);
    ReadFileName(file, v);
    ReadArrangement(file, v, state);
    ReadFixedTime(file, v);
    for (std::size_t i = 0; i < RememberedKeys.size(); ++i)
        v.remembered[i] = AsWholeNumber(file.Find(RememberedKeys[i]));
    return v;
}

QString ComposeSettingsWindowText(const SettingsFormValues& v, int listPosition, const AppState& state)
{
    QString text;
    AddLine(text, "OpslagPad", v[Field::StorageFolder]);
    AddLine(text, "TempPad", v[Field::TempFolder]);
    AddLine(text, "Output-formaat", v[Field::OutputFormat]);
    AddLine(text, "Datum-formaat", v[Field::DateFormat]);
    AddLine(text, "Scheiding", v[Field::Delimiter]);
    AddLine(text, "Taal", v[Field::Language]);
    AddLine(text, "TA-program", v[Field::TaProgram]);
    AddLine(text, "Landcode", Flag(v[Box::RemoveCodeExtension]));
    AddLine(text, "Last used list", QString::number(std::max(listPosition, 0)));
    AddLine(text, "Username", v[Field::Username]);
    AddLine(text, "Password", v[Field::Password]);
    AddLine(text, "Automatic file name", Flag(!v[Box::FixedName]));
    AddLine(text, "Fixed file name", v[Box::FixedName] ? v[Field::FixedFileName] : QString());
    AddLine(text, "OneFilePerStock", Flag(v[Box::OneFilePerStock]));
    AddLine(text, "Overwrite", Flag(v[Box::Overwrite]));
    AddLine(text, "LastDownload", Flag(v[Box::RememberLastDownload]));
    // Without remembering, the bare keys: every reader takes them as missing.
    for (std::size_t i = 0; i < RememberedKeys.size(); ++i) {
        if (v[Box::RememberLastDownload])
            AddLine(text, RememberedKeys[i], v.remembered[i]);
        else
            text += QLatin1String(RememberedKeys[i]) + CrLf;
    }
    AddLine(text, "Ascending dates", Flag(v[Box::AscendingDates]));
    AddLine(text, "AddHeader", Flag(v[Box::AddHeader]));
    AddLine(text, "Header", v[Field::Header]);
    AddLine(text, "Append files", Flag(v[Box::AppendFiles]));
    AddLine(text, "File extension", v[Box::FixedName] ? v[Field::FixedExtension] : v[Field::AutomaticExtension]);
    AddLine(text, "Fixed download time", Flag(v[Box::FixedDownloadTime]));
    AddLine(text, "Fixed time", v[Field::Hour] + u',' + v[Field::Minute]);
    AddLine(text, "Auto start", Flag(v[Box::AutoStart]));
    AddLine(text, "Auto shut down", Flag(v[Box::AutoShutDown]));
    AddLine(text, "Show notifications", Flag(v[Box::ShowNotifications]));
    AddLine(text, "No quotes found", Flag(v[Box::NoQuotesFound]));
    AddLine(text, "CodeFN", Flag(v[Box::CodeFN]));
    AddLine(text, "NameFN", Flag(v[Box::NameFN]));
    AddLine(text, "DateFN", Flag(v[Box::DateFN]));
    AddLine(text, "Decimaal", v[Field::Decimal]);
    AddLine(text, "RawData", Flag(v[Box::RawData]));
    AddLine(text, "Bestanden per map opslaan", Flag(v[Box::SavePerDir]));
    AddLine(text, "All in one file", Flag(v[Box::AllInOne]));
    AddLine(text, "DLlistFN", Flag(v[Box::DlListFN]));
    AppendAccountSettings(text, v, state);
    AddLine(text, "Include today in Historical", Flag(v[Box::IncludeToday]));
    return text;
}

bool AppendAccountSettings(QString& text, const SettingsFormValues& v, const AppState& state)
{
    AddLine(text, "Alpha Vantage API Key", v[Field::KeyAlphaVantage]);
    AddLine(text, "Tiingo API key", v[Field::KeyTiingo]);
    AddLine(text, "Market Data API key", v[Field::KeyMarketData]);
    AddLine(text, "Market Stack API key", v[Field::KeyMarketStack]);
    AddLine(text, "EODHD API key", v[Field::KeyEodHd]);
    AddLine(text, "Tiingo Hour Limit", v[Field::LimitTiingoHour]);
    AddLine(text, "Tiingo Day Limit", v[Field::LimitTiingoDay]);
    AddLine(text, "Alpha Vantage Rate Limit", v[Field::LimitAlphaVantage]);
    AddLine(text, "Market Data Rate Limit", v[Field::LimitMarketData]);
    AddLine(text, "Alpha Vantage Paid", v[Box::AlphaVantagePaid] ? QStringLiteral("True") : QStringLiteral("False"));
    AddLine(text, "EODHD Rate Limit", v[Field::LimitEodHd]);
    AddLine(text, "Market Data Credits", AfterFirstColon(state.sMktDataRateLimitRemaining));
    return true;
}
