/*
 * Converts between the lines of the settings file and the plain values of the settings window, in
 * both directions. ReadFormValues first fills each single-control line from its table row, then
 * lets the specialised readers overwrite the boxes and fields that depend on several lines, so
 * their order matters. ComposeSettingsWindowText walks WindowFileLines and builds each line from
 * one of three places: the remembered selection, a value composed from several controls or the
 * state, or the single control of the key's row. The Lines wrapper only borrows the caller's list,
 * which must outlive it.
 */
#include "settings/SettingsWindowFile.h"

#include "messages/AppError.h"
#include "settings/ProgramPaths.h"
#include "settings/SettingsLookup.h"
#include "state/AppState.h"
#include "texts/Texts.h"

#include <optional>

namespace {
const QString CrLf = QStringLiteral("\r\n");

// The lines the window writes, in the order it has always written them.
constexpr Key WindowFileLines[] = {
    Key::StorageFolder,
    Key::TempFolder,
    Key::OutputFormat,
    Key::DateFormat,
    Key::Delimiter,
    Key::Language,
    Key::TaProgram,
    Key::RemoveCodeExtension,
    Key::LastUsedList,
    Key::Username,
    Key::Password,
    Key::AutomaticFileName,
    Key::FixedFileName,
    Key::OneFilePerStock,
    Key::Overwrite,
    Key::RememberLastDownload,
    Key::Today,
    Key::DayStart,
    Key::MonthStart,
    Key::YearStart,
    Key::DayEnd,
    Key::MonthEnd,
    Key::YearEnd,
    Key::CompleteList,
    Key::Fund,
    Key::AscendingDates,
    Key::AddHeader,
    Key::Header,
    Key::AppendFiles,
    Key::FileExtension,
    Key::FixedDownloadTime,
    Key::FixedTime,
    Key::AutoStart,
    Key::AutoShutDown,
    Key::ShowNotifications,
    Key::NoQuotesFound,
    Key::CodeFN,
    Key::NameFN,
    Key::DateFN,
    Key::Decimal,
    Key::RawData,
    Key::SavePerDir,
    Key::AllInOne,
    Key::DlListFN,
    Key::KeyAlphaVantage,
    Key::KeyTiingo,
    Key::KeyMarketData,
    Key::KeyMarketStack,
    Key::KeyEodHd,
    Key::LimitTiingoHour,
    Key::LimitTiingoDay,
    Key::LimitAlphaVantage,
    Key::LimitMarketData,
    Key::AlphaVantagePaid,
    Key::LimitEodHd,
    Key::MarketDataCredits,
    Key::IncludeToday,
    Key::RequestsAtOnce,
    Key::RewriteChangedHistory,
    Key::LeaveOutFailedQuotes,
};
// The count is checked at compile time, so adding or removing a key in the list without changing
// this number stops the build.
static_assert(std::size(WindowFileLines) == 60);

class Lines {
public:
    explicit Lines(const QStringList& lines) : m_lines(lines) {}

    std::optional<QString> Find(Key key) const
    {
        QString value;
        int index = 0;
        // A false result from ReadSettings becomes nullopt, which each caller turns into its own
        // default.
        if (!ReadSettings(m_lines, KeyName(key), QStringLiteral("="), value, index))
            return std::nullopt;
        return value;
    }
    QString TextOr(Key key, const QString& whenMissing) const { return Find(key).value_or(whenMissing); }
    // A value that is not a Boolean shows as the default, as a missing one does.
    bool BooleanOr(Key key, bool whenMissing) const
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
        // Only "true", in any letter case, is mapped to 1 before the number conversion; any text
        // that ToWholeNumber rejects with an AppError gives 0, as a missing line does.
        if (value->compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("1");
        return QString::number(ToWholeNumber(*value));
    } catch (const AppError&) {
        return QStringLiteral("0");
    }
}

// What a text box shows for a missing line: the row's value, or where the machine decides it.
QString FieldWhenMissing(const SettingRow& row, const AppState& state)
{
    // These three lines have no fixed row value: the documents storage folder, the state's system
    // temporary folder and DefaultLanguage stand in when they are missing.
    switch (row.key) {
    case Key::StorageFolder:
        return DocumentsStorageFolder(state);
    case Key::TempFolder:
        return state.sSystemTempFolder;
    case Key::Language:
        return DefaultLanguage();
    default:
        return QString::fromLatin1(row.whenMissing);
    }
}

// Each control that shows one line on its own, read from that line.
void ReadControl(const Lines& file, const SettingRow& row, const AppState& state, SettingsFormValues& v)
{
    // A Box row without a whenMissing value is not read here and keeps the false it got from
    // value-initialisation.
    if (const Field* field = std::get_if<Field>(&row.control))
        v[*field] = file.TextOr(row.key, FieldWhenMissing(row, state));
    else if (const Box* box = std::get_if<Box>(&row.control); box && row.whenMissing)
        v[*box] = file.BooleanOr(row.key, ToBoolean(QString::fromLatin1(row.whenMissing)));
}

void ReadArrangement(const Lines& file, SettingsFormValues& v, const AppState& state)
{
    // Exactly one arrangement comes out on: AllInOne first, then a file per stock (on when its
    // line is missing), and a file per day only when both are off. Example: AllInOne False and
    // OneFilePerStock False give OneFilePerDay on; a missing AllInOne falls back to the state's
    // current bAllInOne.
    v[Box::AllInOne] = file.BooleanOr(Key::AllInOne, state.bAllInOne);
    v[Box::OneFilePerStock] = !v[Box::AllInOne] && file.BooleanOr(Key::OneFilePerStock, true);
    v[Box::OneFilePerDay] = !v[Box::AllInOne] && !v[Box::OneFilePerStock];
    v[Box::DlListFN] = file.BooleanOr(Key::DlListFN, state.bDLlistFN);
}

void ReadFileName(const Lines& file, SettingsFormValues& v)
{
    // AutomaticFileName is stored inverted, and its missing default true means no fixed name. The
    // one extension line goes to the box of the active mode: with a fixed name and "txt",
    // FixedExtension shows "txt" and AutomaticExtension shows "csv"; without one, the fixed box is
    // empty.
    v[Box::FixedName] = !file.BooleanOr(Key::AutomaticFileName, true);
    const QString extension = file.TextOr(Key::FileExtension, WhenMissing(Key::FileExtension));
    v[Field::AutomaticExtension] = v[Box::FixedName] ? QStringLiteral("csv") : extension;
    v[Field::FixedExtension] = v[Box::FixedName] ? extension : QString();
}

// A spreadsheet preset decides the decimal sign, as at start-up.
void ReadPresetDecimal(const Lines& file, SettingsFormValues& v)
{
    // Runs after the per-row pass, so any preset other than these two keeps the decimal sign read
    // from the file's own line.
    const auto preset = file.Find(Key::TaProgram);
    if (!preset || *preset == QStringLiteral("Excel , ."))
        v[Field::Decimal] = QStringLiteral(".");
    else if (*preset == QStringLiteral("Excel ; ,"))
        v[Field::Decimal] = QStringLiteral(",");
}

void ReadFixedTime(const Lines& file, SettingsFormValues& v)
{
    const QString time = file.TextOr(Key::FixedTime, WhenMissing(Key::FixedTime));
    // "9,30" gives hour "9" and minute "30"; a value without a comma leaves the minute empty.
    v[Field::Hour] = time.section(u',', 0, 0);
    v[Field::Minute] = time.section(u',', 1, 1);
}

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The value of a line that a control shows on its own, in the row's kind.
QString ControlValue(const SettingRow& row, const SettingsFormValues& v)
{
    if (const Field* field = std::get_if<Field>(&row.control))
        return v[*field];
    // A row that is not a Field must be a Box here, or std::get throws std::bad_variant_access.
    // Word rows are written as True/False, the others as 1/0.
    const bool on = v[std::get<Box>(row.control)];
    if (row.kind == Kind::Word)
        return on ? QStringLiteral("True") : QStringLiteral("False");
    return Flag(on);
}

// The value of a line the window composes from several controls or from the state.
std::optional<QString> ComposedValue(Key key, const SettingsFormValues& v, int listPosition, const AppState& state)
{
    switch (key) {
    case Key::LastUsedList:
        // A list selector position of -1, meaning none, is written as 0.
        return QString::number(std::max(listPosition, 0));
    case Key::AutomaticFileName:
        return Flag(!v[Box::FixedName]);
    case Key::FixedFileName:
        // The fixed name is written only in fixed-name mode. Otherwise the name line is empty and
        // the extension comes from the automatic box.
        return v[Box::FixedName] ? v[Field::FixedFileName] : QString();
    case Key::FileExtension:
        return v[Box::FixedName] ? v[Field::FixedExtension] : v[Field::AutomaticExtension];
    case Key::FixedTime:
        return v[Field::Hour] + u',' + v[Field::Minute];
    case Key::MarketDataCredits:
        return AfterFirstColon(state.sMktDataRateLimitRemaining);
    default:
        return std::nullopt;
    }
}

// One line of the window's file. Without remembering, the selection's lines are bare keys, which
// every reader takes as missing.
QString WindowLine(Key key, const SettingsFormValues& v, int listPosition, const AppState& state)
{
    // A key's position in RememberedKeys is also its index in v.remembered, so both arrays must
    // keep the same order.
    const auto remembered = std::ranges::find(RememberedKeys, key);
    if (remembered != RememberedKeys.end()) {
        if (!v[Box::RememberLastDownload])
            return KeyName(key);
        return KeyName(key) + u'=' + v.remembered[std::distance(RememberedKeys.begin(), remembered)];
    }
    const auto composed = ComposedValue(key, v, listPosition, state);
    return KeyName(key) + u'=' + (composed ? *composed : ControlValue(RowOf(key), v));
}
}  // namespace

Field KeyFieldOf(Source source)
{
    // The key's row must hold a Field; for a row with a Box, std::get throws
    // std::bad_variant_access.
    return std::get<Field>(RowOf(ApiKeyLine(source)).control);
}

SettingsFormValues DefaultFormValues(const AppState& state)
{
    // Reading an empty list makes every key missing, so each control takes its missing-line
    // default; the storage-folder flag is of no use here and is dropped.
    bool storageFolderMissing = false;
    SettingsFormValues values = ReadFormValues({}, state, storageFolderMissing);
    values[Field::Language] = DefaultLanguage();
    // A new file overwrites: its re-runs replace their files instead of piling up copies.
    values[Box::Overwrite] = ToBoolean(QString::fromLatin1(RowOf(Key::Overwrite).newFile));
    return values;
}

SettingsFormValues ReadFormValues(const QStringList& lines, const AppState& state, bool& storageFolderMissing)
{
    const Lines file(lines);
    SettingsFormValues v;
    storageFolderMissing = !file.Find(Key::StorageFolder);
    for (const SettingRow& row : SettingRows())
        ReadControl(file, row, state, v);
    v[Field::LimitMarketStack] = QStringLiteral("100");  // the file keeps no Marketstack limit
    ReadPresetDecimal(file, v);
    ReadFileName(file, v);
    ReadArrangement(file, v, state);
    ReadFixedTime(file, v);
    // The value passes through RequestsAtOnceSetting and back to text, so the field shows what
    // that function returns rather than the raw line.
    v[Field::RequestsAtOnce] = QString::number(RequestsAtOnceSetting(v[Field::RequestsAtOnce]));
    for (std::size_t i = 0; i < RememberedKeys.size(); ++i)
        v.remembered[i] = AsWholeNumber(file.Find(RememberedKeys[i]));
    return v;
}

QString ComposeSettingsWindowText(const SettingsFormValues& v, int listPosition, const AppState& state)
{
    QString text;
    for (const Key key : WindowFileLines)
        text += WindowLine(key, v, listPosition, state) + CrLf;
    return text;
}
