/*
 * Loads the settings file into AppState at start-up, or writes a new user's defaults and applies
 * them when there is no usable file. ReadSettings loops: it reads the file text, then either hands
 * over to ReadDefaults or splits the text for ReadKeyGroups, and an error number 9 in a group
 * removes the file and goes round again. ReadKeyGroups stores the lines in m_lines, where every
 * Find, Text and Boolean call looks, falling back on a row's whenMissing value from the settings
 * table. The window is reached only through the optional hooks, each checked before it is called.
 */
#include "settings/SettingsReader.h"

#include "files/DiskRW.h"
#include "files/FileBasics.h"
#include "messages/Dialogs.h"
#include "messages/ErrorSink.h"
#include "settings/ProgramPaths.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLookup.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "state/Sources.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString Location = QStringLiteral("frmPricegleaner.ReadSettings");

// The fixed counter form is tried before ISO; text that is neither throws TypeMismatch, which
// stops the group reading it.
QDateTime ReadCounterTime(const QString& value)
{
    QDateTime when = QDateTime::fromString(value.trimmed(), CounterTimeFormat);
    if (!when.isValid())
        when = QDateTime::fromString(value.trimmed(), Qt::ISODate);
    if (!when.isValid())
        throw AppError::TypeMismatch(QStringLiteral("not a date and time: \"") + value + u'"');
    return when;
}

QDate ReadCounterDate(const QString& value)
{
    // A date alone is tried first; otherwise the date part of a full counter time is taken, or the
    // same TypeMismatch is thrown.
    QDate day = QDate::fromString(value.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        day = ReadCounterTime(value).date();
    return day;
}

bool ZeroOrEmpty(const QString& value)
{
    // Only an exact "0" counts: " 0" does not.
    return value.isEmpty() || value == QStringLiteral("0");
}

// A new user's value of a line: the table's, or what this machine and start decided.
QString NewFileValue(const SettingRow& row, const AppState& state, bool plotkeeper, int left, int top)
{
    // Only called for rows with a newFile value, so the default branch never converts a null
    // pointer; the language row reads strTaal, which WriteDefaultSettings sets before composing.
    switch (row.key) {
    case Key::StorageFolder:
        return state.strOpslagPad;
    case Key::TempFolder:
        return state.strTempPad;
    case Key::Language:
        return state.strTaal;
    case Key::TaProgram:
        return plotkeeper ? QStringLiteral("Plotkeeper") : QString::fromLatin1(row.newFile);
    case Key::DlSource:
        return QString::fromLatin1(RecordOf(Source::Tiingo).settingsName);
    case Key::WindowX:
        return QString::number(left);
    case Key::WindowY:
        return QString::number(top);
    default:
        return QString::fromLatin1(row.newFile);
    }
}
}  // namespace

SettingsReader::SettingsReader(AppState& state, ProgramPaths& paths, SettingsWindowHooks hooks)
    : m_state(state), m_paths(paths), m_hooks(std::move(hooks))
{
}

bool SettingsReader::ReadAndCorrectSettings()
{
    if (!ReadSettings())
        return false;
    // A second read runs when the flag survives the first: ReadSettings clears it itself after
    // showing its notice, so this happens for instance when a group failed after ReadFolders made
    // a correction.
    if (m_state.bSettingsCorrected) {
        ReadSettings();
        m_state.bSettingsCorrected = false;
    }
    return true;
}

void SettingsReader::SwitchLanguage(const QString& taal)
{
    m_state.strTaal = taal;
    ApplyLanguageTexts(m_state, taal);
    if (m_hooks.languageSwitched)
        m_hooks.languageSwitched();
}

std::optional<QString> SettingsReader::Find(Key key) const
{
    QString value;
    int index = 0;
    // Lines are matched with "=" as separator, so the first exact spelling of the key wins.
    if (!::ReadSettings(m_lines, KeyName(key), QStringLiteral("="), value, index))
        return std::nullopt;
    return value;
}

bool SettingsReader::BooleanOr(Key key, bool whenMissing) const
{
    const auto value = Find(key);
    return value ? ToBoolean(*value) : whenMissing;
}

QString SettingsReader::TextOr(Key key, const QString& whenMissing) const
{
    return Find(key).value_or(whenMissing);
}

bool SettingsReader::Boolean(Key key) const
{
    // The fallback is converted even when the line is there, so Boolean suits only rows whose
    // whenMissing reads as a Boolean; for a row with none, ToBoolean of the empty text throws, and
    // AllInOne and DlListFN, which have none, go through BooleanOr.
    return BooleanOr(key, ToBoolean(WhenMissing(key)));
}

QString SettingsReader::Text(Key key) const
{
    // A row without a fixed value gives an empty text when its line is missing.
    return TextOr(key, WhenMissing(key));
}

bool SettingsReader::ReadSettings()
{
    // A first start finds no file at all; a file that had to be replaced is not a first start.
    const bool firstStart = !QFileInfo::exists(m_state.sSettingsPath);
    for (;;) {
        m_state.bSettingsCorrected = false;
        bool read = false;
        const QString text = ReadSettingsFile(m_state, read);
        // A file that is there but cannot be read still holds the user's keys: it is never
        // replaced by the defaults, and neither is a device or a pipe in its place. Reading it has
        // reported why.
        if (const QFileInfo there(m_state.sSettingsPath); !read && there.exists() && !there.isDir())
            return false;
        // Defaults also replace a file that is empty or has no line end at all, so a one-line file
        // without a final break counts as no file.
        if (!read || text.isEmpty() || !HasLineEnd(text)) {
            ReadDefaults(firstStart);
            break;
        }
        int step = 1;
        const Outcome outcome = ReadKeyGroups(SplitSettingsLines(text), step);
        if (outcome == Outcome::Restart) {
            // An index fault means the file cannot be trusted: start again from the defaults.
            QFile::remove(m_state.sSettingsPath);
            continue;
        }
        if (outcome == Outcome::Failed)
            return true;  // the rest of the file, the notice and the connection check are skipped
        if (m_state.bSettingsCorrected) {
            // A corrected value shows one notice and opens the settings window, and the flag is
            // cleared so ReadAndCorrectSettings does not read again.
            m_state.bSettingsCorrected = false;
            ShowNotification(m_state.text(TextId::InvalidSettings));
            if (m_hooks.openSettingsWindow)
                m_hooks.openSettingsWindow();
        }
        break;
    }
    // A missing connected hook counts as connected.
    m_state.bConnected = m_hooks.connected ? m_hooks.connected() : true;
    if (!m_state.bConnected)
        ShowNotification(m_state.text(TextId::NoInternetConnection));
    return true;
}

SettingsReader::Outcome SettingsReader::ReadKeyGroups(const QStringList& lines, int& step)
{
    // Stored before any group runs, because every lookup below reads m_lines.
    m_lines = lines;
    // Each group in the order the file has always been read; the step names the group in a report.
    const std::pair<int, std::function<void()>> groups[] = {
        {2, [&] { SwitchLanguage(TextOr(Key::Language, DefaultLanguage())); }},
        {10, [&] { ReadFolders(); }},
        {20, [&] { ReadOutputFormat(); }},
        {43, [&] { m_state.strLandCode = Text(Key::RemoveCodeExtension); }},
        {47, [&] { ReadLastUsedList(); }},
        {52,
         [&] {
             m_state.strUsername = Text(Key::Username);
             m_state.strPassword = Text(Key::Password);
         }},
        {55, [&] { ReadFileNameSettings(); }},
        {60,
         [&] {
             m_state.bOneFilePerStock = Boolean(Key::OneFilePerStock);
             // A file without the line keeps the state's current value.
             m_state.bAllInOne = BooleanOr(Key::AllInOne, m_state.bAllInOne);
         }},
        {63, [&] { m_state.bOverWriteFiles = Boolean(Key::Overwrite); }},
        {68, [&] { m_state.bRememberDownloadSettings = Boolean(Key::RememberLastDownload); }},
        {70, [&] { ReadToday(); }},
        {73, [&] { ReadDatePositions(); }},
        {79, [&] { ReadListChoice(); }},
        {105, [&] { m_state.bAscendingDates = Boolean(Key::AscendingDates); }},
        {108,
         [&] {
             m_state.bAddHeader = Boolean(Key::AddHeader);
             m_state.strHeaderText = Text(Key::Header);
         }},
        {113,
         [&] {
             m_state.bAppendFiles = Boolean(Key::AppendFiles);
             m_state.bRewriteChangedHistory = Boolean(Key::RewriteChangedHistory);
             m_state.bLeaveOutFailedQuotes = Boolean(Key::LeaveOutFailedQuotes);
         }},
        {118,
         [&] {
             m_state.bFixedDLtime = Boolean(Key::FixedDownloadTime);
             m_state.sDLtime = Text(Key::FixedTime);
         }},
        {130,
         [&] {
             m_state.bAutoStart = Boolean(Key::AutoStart);
             m_state.bShutSystemDown = Boolean(Key::AutoShutDown);
         }},
        {140,
         [&] {
             m_state.bShowNotif = Boolean(Key::ShowNotifications);
             m_state.bShowNoQuotes = Boolean(Key::NoQuotesFound);
             const auto updates = Find(Key::CheckForUpdates);
             // Trimmed before converting, so " True" reads here, and a missing line means
             // checking.
             m_state.bCheckForUpdates = updates ? ToBoolean(updates->trimmed()) : true;
         }},
        {150, [&] { m_state.bSaveRawData = Boolean(Key::RawData); }},
        {155, [&] { m_state.iRequestsAtOnceSetting = RequestsAtOnceSetting(Text(Key::RequestsAtOnce)); }},
        {160, [&] { ReadApiKeys(); }},
        // The limits belong to the settings window; start-up only passes over them.
        {175, [] {}},
        {190, [&] { ReadCounters(); }},
        {200,
         [&] {
             const QString paid = Text(Key::AlphaVantagePaid);
             // An empty value is false without converting, since ToBoolean would throw on it.
             m_state.bAlphaVpaid = !paid.isEmpty() && ToBoolean(paid);
             // The paid plan's requests a minute, which a run keeps to.
             m_state.iAlphaVantageRateLimit = Text(Key::LimitAlphaVantage).trimmed().toInt();
         }},
        {210, [&] { ReadSource(); }},
        {250, [&] { ReadMarketDataCredits(); }},
        {270, [&] { ReadWindowPosition(); }},
    };
    // Groups run in order until one throws; the state keeps what the earlier groups set.
    for (const auto& [groupStep, read] : groups) {
        step = groupStep;
        try {
            read();
        } catch (const AppError& e) {
            if (e.number == 9)
                return Outcome::Restart;
            // Any other AppError is reported with the group's step and ends the read, so later
            // groups keep their earlier values; exceptions of other types are not caught here.
            HandleError(e, Location, step);
            return Outcome::Failed;
        }
    }
    step = 280;
    return Outcome::Done;
}

void SettingsReader::ReadFolders()
{
    if (const auto folder = Find(Key::StorageFolder)) {
        m_state.strOpslagPad = *folder;
    } else {
        // Only a missing storage folder counts as a correction; a missing temporary folder falls
        // back on the system's quietly.
        m_state.strOpslagPad = DocumentsStorageFolder(m_state);
        m_state.bSettingsCorrected = true;
    }
    m_state.strTempPad = TextOr(Key::TempFolder, m_state.sSystemTempFolder);
    m_state.bSavePerDir = Boolean(Key::SavePerDir);
}

void SettingsReader::ReadOutputFormat()
{
    m_state.strOutputFormat = Text(Key::OutputFormat);
    m_state.strOutputDateFormat = Text(Key::DateFormat);
    const auto delimiter = Find(Key::Delimiter);
    if (!delimiter)
        m_state.strDelimiter = QStringLiteral(",");
    else
        m_state.strDelimiter = *delimiter == QStringLiteral("tab") ? QStringLiteral("\t") : *delimiter;
    const auto decimal = Find(Key::Decimal);
    m_state.bDecimalDot = !decimal || *decimal == QStringLiteral(".");
    // A spreadsheet preset decides the decimal sign over the decimal line.
    const auto preset = Find(Key::TaProgram);
    // The preset overrides the decimal line: with Decimal="," a MetaStock preset keeps a comma,
    // while a file without the TA-program line reads a dot anyway.
    if (!preset)
        m_state.bDecimalDot = true;
    else if (*preset == QStringLiteral("Excel ; ,"))
        m_state.bDecimalDot = false;
    else if (*preset == QStringLiteral("Excel , ."))
        m_state.bDecimalDot = true;
}

void SettingsReader::ReadLastUsedList()
{
    const QString value = Text(Key::LastUsedList).trimmed();
    // A negative start reads as list 0 ("-3" gives "0"); text with no leading number, such as
    // "abc", is kept, since it reads as 0.
    m_state.sLastUsedList = (value.isEmpty() || LeadingNumber(value) < 0) ? QStringLiteral("0") : value;
}

void SettingsReader::ReadFileNameSettings()
{
    m_state.bAutomaticFileName = Boolean(Key::AutomaticFileName);
    // A name that would lead out of the storage folder ("../x", "a/b") is no name.
    const QString fixed = Text(Key::FixedFileName);
    m_state.strFixedFilename = IsPlainFileName(fixed) ? fixed : QString();
    m_state.strFileExtension = Text(Key::FileExtension);
    m_state.bCodeFN = Boolean(Key::CodeFN);
    m_state.bNameFN = Boolean(Key::NameFN);
    m_state.bDateFN = Boolean(Key::DateFN);
    m_state.bDLlistFN = BooleanOr(Key::DlListFN, m_state.bDLlistFN);
}

void SettingsReader::ReadToday()
{
    const auto today = Find(Key::Today);
    // Only an exact "True" or "1" chooses today's quotes; "true" or a missing line means
    // historical ones.
    m_state.bVandaag = today && IsExactlyTrue(*today);
    m_state.bHist = !m_state.bVandaag;
}

void SettingsReader::ReadDatePositions()
{
    // Each position is rounded; a missing line gives the table's 0.
    const auto position = [&](Key key) { return ToWholeNumber(Text(key)); };
    m_state.iDayStart = position(Key::DayStart);
    m_state.iMonthStart = position(Key::MonthStart);
    m_state.iYearStart = position(Key::YearStart);
    m_state.iDayEnd = position(Key::DayEnd);
    m_state.iMonthEnd = position(Key::MonthEnd);
    m_state.iYearEnd = position(Key::YearEnd);
}

void SettingsReader::ReadListChoice()
{
    const auto complete = Find(Key::CompleteList);
    m_state.bList = !complete || IsExactlyTrue(*complete);
    // A missing CompleteList means the whole list, but one present and not exactly "True" or "1"
    // does not.
    m_state.iFundIndex = ToWholeNumber(Text(Key::Fund));
}

void SettingsReader::ReadCounters()
{
    const QString used = Text(Key::MarketStackUsed);
    // The Marketstack figure stays text; a missing line gives the table's 100.
    m_state.sMktStackRemaining = ZeroOrEmpty(used) ? QStringLiteral("0") : used;
    const QString eodhd = Text(Key::EodHdUsed);
    m_state.iEodHdUsed = ZeroOrEmpty(eodhd) ? 0 : ToWholeNumber(eodhd);
    const QString tiingo = Text(Key::TiingoCounter);
    m_state.iTiingoCounter = ZeroOrEmpty(tiingo) ? 0 : ToWholeNumber(tiingo);

    // Tiingo counts requests per hour, Alpha Vantage per day.
    const QString tiingoTime = Text(Key::TiingoTimeCounter);
    // Reset once the saved time is over an hour old; a time later than now keeps the count, and an
    // unreadable one throws.
    if (!ZeroOrEmpty(tiingoTime) && ReadCounterTime(tiingoTime).secsTo(Clock::now()) > 3600)
        m_state.iTiingoCounter = 0;
    const QString avDay = Text(Key::AlphaVantageCounter);
    // Reset when the saved day is two or more days before today; one day back keeps it.
    if (!ZeroOrEmpty(avDay) && ReadCounterDate(avDay).daysTo(Clock::today()) >= 2)
        m_state.iAlphaVantageCounter = 0;
}

void SettingsReader::ReadApiKeys()
{
    for (const SourceRecord& source : Sources()) {
        if (source.apiKey)
            m_state.*source.apiKey = Text(ApiKeyLine(source.source));
    }
}

void SettingsReader::ReadSource()
{
    const auto name = Find(Key::DlSource);
    if (!name)
        m_state.source = Source::Tiingo;  // settings that name no source start on Tiingo
    else if (const auto source = SourceFromSettingsName(*name))
        m_state.source = source;  // an unknown name changes nothing
}

void SettingsReader::ReadMarketDataCredits()
{
    // A missing line gives the table's 100.
    m_state.sMktDataRateLimitRemaining = Text(Key::MarketDataCredits);
}

void SettingsReader::ReadWindowPosition()
{
    const auto x = Find(Key::WindowX);
    const auto y = Find(Key::WindowY);
    // Nothing moves unless at least one coordinate is in the file; a missing one goes as nullopt,
    // and these rows have no whenMissing to fall back on.
    if (m_hooks.moveWindow && (x || y)) {
        m_hooks.moveWindow(x ? std::optional<int>(ToWholeNumber(*x)) : std::nullopt,
                           y ? std::optional<int>(ToWholeNumber(*y)) : std::nullopt);
    }
}

void SettingsReader::ReadDefaults(bool firstStart)
{
    // The step names the part that failed when HandleError reports it.
    int step = 500;
    try {
        SwitchLanguage(DefaultLanguage());
        step = 510;
        if (WriteDefaultSettings()) {
            // Set only when the file was written, so a failed write never counts as a first start.
            m_state.bFirstStart = firstStart;
            if (firstStart) {
                // A new user needs a key before anything else works: one welcome says where to get
                // it and where it goes, and the main window follows. Without a display no browser
                // opens: the welcome names the help page's file.
                const QString accountsPage = QDir::cleanPath(HelpFolderFor(m_state) + QStringLiteral("60.html"));
                ShowNotification(
                    dialogs().interactive()
                        ? m_state.text(TextId::WelcomeInWindow)
                        : m_state.text(TextId::WelcomeOnCommandLine).arg(QDir::toNativeSeparators(accountsPage)),
                    true);
            } else {
                ShowNotification(m_state.text(TextId::DefaultSettingsActive));
                if (m_hooks.openSettingsWindow)
                    m_hooks.openSettingsWindow();
            }
        } else {
            ShowNotification(m_state.text(TextId::SettingsNotWritten));
        }
        step = 520;
        // Set in the state after the file is written, so they are not what the file holds: on the
        // 15th, the day positions become 14 and 9, the months 10 and 11.
        m_state.iYearStart = 18;
        m_state.iMonthEnd = 11;
        m_state.iMonthStart = m_state.iMonthEnd > 0 ? m_state.iMonthEnd - 1 : 0;
        m_state.iDayEnd = Clock::today().day() - 1;
        m_state.iDayStart = std::max(0, m_state.iDayEnd - 5);
        m_state.sLastUsedList = QStringLiteral("0");
    } catch (const AppError& e) {
        HandleError(e, Location, step);
    }
}

bool SettingsReader::WriteDefaultSettings()
{
    // The returned flag picks the Plotkeeper preset for the TA-program line.
    const bool plotkeeper = m_paths.SetDefaultStorageFolder();
    m_paths.SetDefaultTempFolder();
    m_state.strOutputFormat = QString::fromLatin1(RowOf(Key::OutputFormat).newFile);
    m_state.strOutputDateFormat = QString::fromLatin1(RowOf(Key::DateFormat).newFile);
    m_state.strDelimiter = QStringLiteral(",");
    // Set before composing, since the language line of the new file reads it.
    m_state.strTaal = DefaultLanguage();
    m_state.bCodeFN = m_state.bNameFN = m_state.bDateFN = true;
    m_state.bAutomaticFileName = m_state.bRememberDownloadSettings = m_state.bShowNotif = true;
    m_state.bOneFilePerStock = m_state.bAppendFiles = m_state.bSaveRawData = false;
    m_state.bSavePerDir = m_state.bFixedDLtime = false;
    // The table's "1" for a new file makes re-runs replace files.
    m_state.bOverWriteFiles = ToBoolean(QString::fromLatin1(RowOf(Key::Overwrite).newFile));
    m_state.sLastUsedList = QStringLiteral("0");
    m_state.strLandCode = QStringLiteral("0");
    // What the next start reads from the default file (or from its missing keys), so that the
    // first exit saves the same.
    m_state.sMktDataRateLimitRemaining = QStringLiteral("100");
    m_state.sMktStackRemaining = QStringLiteral("0");
    m_state.bCheckForUpdates = true;

    // Without a centring hook the window goes to 0,0; it is moved first so the written position
    // matches where it stands.
    const auto [left, top] = m_hooks.centredPosition ? m_hooks.centredPosition() : std::pair<int, int>{0, 0};
    if (m_hooks.moveWindow)
        m_hooks.moveWindow(left, top);
    const bool written = WriteSettingsFile(m_state, ComposeDefaultSettings(m_state, plotkeeper, left, top));

    // The main window opens on historical quotes of a whole list.
    m_state.bHist = true;
    m_state.bVandaag = false;
    m_state.bList = true;
    return written;
}

QString SettingsReader::ComposeDefaultSettings(const AppState& state, bool plotkeeper, int left, int top)
{
    QString text;
    // Rows without a newFile value are left out, and each line ends in CR LF; the delimiter row,
    // for example, gives "Scheiding=,".
    for (const SettingRow& row : SettingRows()) {
        if (row.newFile)
            text += QLatin1String(row.name) + u'=' + NewFileValue(row, state, plotkeeper, left, top)
                    + QStringLiteral("\r\n");
    }
    return text;
}
