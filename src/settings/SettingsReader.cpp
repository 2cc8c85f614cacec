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
#include "texts/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString Location = QStringLiteral("frmPricegleaner.ReadSettings");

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
    QDate day = QDate::fromString(value.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        day = ReadCounterTime(value).date();
    return day;
}

bool ZeroOrEmpty(const QString& value)
{
    return value.isEmpty() || value == QStringLiteral("0");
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

std::optional<QString> SettingsReader::Find(const QString& key) const
{
    QString value;
    int index = 0;
    if (!::ReadSettings(m_lines, key, QStringLiteral("="), value, index))
        return std::nullopt;
    return value;
}

bool SettingsReader::BooleanOr(const QString& key, bool whenMissing) const
{
    const auto value = Find(key);
    return value ? ToBoolean(*value) : whenMissing;
}

QString SettingsReader::TextOr(const QString& key, const QString& whenMissing) const
{
    return Find(key).value_or(whenMissing);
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
            m_state.bSettingsCorrected = false;
            ShowNotification(m_state.text(33));
            if (m_hooks.openSettingsWindow)
                m_hooks.openSettingsWindow();
        }
        break;
    }
    m_state.bConnected = m_hooks.connected ? m_hooks.connected() : true;
    if (!m_state.bConnected)
        ShowNotification(m_state.text(71));
    return true;
}

SettingsReader::Outcome SettingsReader::ReadKeyGroups(const QStringList& lines, int& step)
{
    m_lines = lines;
    // Each group in the order the file has always been read; the step names the group in a report.
    const std::pair<int, std::function<void()>> groups[] = {
        {2, [&] { SwitchLanguage(TextOr(QStringLiteral("Taal"), DefaultLanguage())); }},
        {10, [&] { ReadFolders(); }},
        {20, [&] { ReadOutputFormat(); }},
        {43, [&] { m_state.strLandCode = TextOr(QStringLiteral("Landcode"), QStringLiteral("0")); }},
        {47, [&] { ReadLastUsedList(); }},
        {52,
         [&] {
             m_state.strUsername = TextOr(QStringLiteral("Username"), {});
             m_state.strPassword = TextOr(QStringLiteral("Password"), {});
         }},
        {55, [&] { ReadFileNameSettings(); }},
        {60,
         [&] {
             m_state.bOneFilePerStock = BooleanOr(QStringLiteral("OneFilePerStock"), true);
             m_state.bAllInOne = BooleanOr(QStringLiteral("All in one file"), m_state.bAllInOne);
         }},
        {63, [&] { m_state.bOverWriteFiles = BooleanOr(QStringLiteral("Overwrite"), false); }},
        {68, [&] { m_state.bRememberDownloadSettings = BooleanOr(QStringLiteral("LastDownload"), true); }},
        {70, [&] { ReadToday(); }},
        {73, [&] { ReadDatePositions(); }},
        {79, [&] { ReadListChoice(); }},
        {105, [&] { m_state.bAscendingDates = BooleanOr(QStringLiteral("Ascending dates"), false); }},
        {108,
         [&] {
             m_state.bAddHeader = BooleanOr(QStringLiteral("AddHeader"), false);
             m_state.strHeaderText = TextOr(QStringLiteral("Header"), DefaultHeaderText);
         }},
        {113, [&] { m_state.bAppendFiles = BooleanOr(QStringLiteral("Append files"), false); }},
        {118,
         [&] {
             m_state.bFixedDLtime = BooleanOr(QStringLiteral("Fixed download time"), false);
             m_state.sDLtime = TextOr(QStringLiteral("Fixed time"), QStringLiteral("23,30"));
         }},
        {130,
         [&] {
             m_state.bAutoStart = BooleanOr(QStringLiteral("Auto start"), false);
             m_state.bShutSystemDown = BooleanOr(QStringLiteral("Auto shut down"), false);
         }},
        {140,
         [&] {
             m_state.bShowNotif = BooleanOr(QStringLiteral("Show notifications"), true);
             m_state.bShowNoQuotes = BooleanOr(QStringLiteral("No quotes found"), false);
             const auto updates = Find(QStringLiteral("Check for updates"));
             m_state.bCheckForUpdates = updates ? ToBoolean(updates->trimmed()) : true;
         }},
        {150, [&] { m_state.bSaveRawData = BooleanOr(QStringLiteral("RawData"), false); }},
        {160, [&] { ReadApiKeys(); }},
        // The limits belong to the settings window; start-up only passes over them.
        {175, [] {}},
        {190, [&] { ReadCounters(); }},
        {200,
         [&] {
             const QString paid = TextOr(QStringLiteral("Alpha Vantage Paid"), {});
             m_state.bAlphaVpaid = !paid.isEmpty() && ToBoolean(paid);
         }},
        {210, [&] { ReadSource(); }},
        {250, [&] { ReadMarketDataCredits(); }},
        {270, [&] { ReadWindowPosition(); }},
    };
    for (const auto& [groupStep, read] : groups) {
        step = groupStep;
        try {
            read();
        } catch (const AppError& e) {
            if (e.number == 9)
                return Outcome::Restart;
            HandleError(e, Location, step);
            return Outcome::Failed;
        }
    }
    step = 280;
    return Outcome::Done;
}

void SettingsReader::ReadFolders()
{
    if (const auto folder = Find(QStringLiteral("OpslagPad"))) {
        m_state.strOpslagPad = *folder;
    } else {
        m_state.strOpslagPad = DocumentsStorageFolder(m_state);
        m_state.bSettingsCorrected = true;
    }
    m_state.strTempPad = TextOr(QStringLiteral("TempPad"), m_state.sSystemTempFolder);
    m_state.bSavePerDir = BooleanOr(QStringLiteral("Bestanden per map opslaan"), false);
}

void SettingsReader::ReadOutputFormat()
{
    m_state.strOutputFormat = TextOr(QStringLiteral("Output-formaat"), DefaultOutputFormat);
    m_state.strOutputDateFormat = TextOr(QStringLiteral("Datum-formaat"), DefaultDateFormat);
    const auto delimiter = Find(QStringLiteral("Scheiding"));
    if (!delimiter)
        m_state.strDelimiter = QStringLiteral(",");
    else
        m_state.strDelimiter = *delimiter == QStringLiteral("tab") ? QStringLiteral("\t") : *delimiter;
    const auto decimal = Find(QStringLiteral("Decimaal"));
    m_state.bDecimalDot = !decimal || *decimal == QStringLiteral(".");
    // A spreadsheet preset decides the decimal sign over "Decimaal".
    const auto preset = Find(QStringLiteral("TA-program"));
    if (!preset)
        m_state.bDecimalDot = true;
    else if (*preset == QStringLiteral("Excel ; ,"))
        m_state.bDecimalDot = false;
    else if (*preset == QStringLiteral("Excel , ."))
        m_state.bDecimalDot = true;
}

void SettingsReader::ReadLastUsedList()
{
    const QString value = TextOr(QStringLiteral("Last used list"), QStringLiteral("0")).trimmed();
    m_state.sLastUsedList = (value.isEmpty() || LeadingNumber(value) < 0) ? QStringLiteral("0") : value;
}

void SettingsReader::ReadFileNameSettings()
{
    m_state.bAutomaticFileName = BooleanOr(QStringLiteral("Automatic file name"), true);
    // A name that would lead out of the storage folder ("../x", "a/b") is no name.
    const QString fixed = TextOr(QStringLiteral("Fixed file name"), {});
    m_state.strFixedFilename = IsPlainFileName(fixed) ? fixed : QString();
    m_state.strFileExtension = TextOr(QStringLiteral("File extension"), QStringLiteral("csv"));
    m_state.bCodeFN = BooleanOr(QStringLiteral("CodeFN"), true);
    m_state.bNameFN = BooleanOr(QStringLiteral("NameFN"), true);
    m_state.bDateFN = BooleanOr(QStringLiteral("DateFN"), true);
    m_state.bDLlistFN = BooleanOr(QStringLiteral("DLlistFN"), m_state.bDLlistFN);
}

void SettingsReader::ReadToday()
{
    const auto today = Find(QStringLiteral("Today"));
    m_state.bVandaag = today && IsExactlyTrue(*today);
    m_state.bHist = !m_state.bVandaag;
}

void SettingsReader::ReadDatePositions()
{
    const auto position = [&](const char* key) { return ToWholeNumber(TextOr(QString::fromLatin1(key), {})); };
    m_state.iDayStart = position("DayStart");
    m_state.iMonthStart = position("MonthStart");
    m_state.iYearStart = position("YearStart");
    m_state.iDayEnd = position("DayEnd");
    m_state.iMonthEnd = position("MonthEnd");
    m_state.iYearEnd = position("YearEnd");
}

void SettingsReader::ReadListChoice()
{
    const auto complete = Find(QStringLiteral("CompleteList"));
    m_state.bList = !complete || IsExactlyTrue(*complete);
    m_state.iFundIndex = ToWholeNumber(TextOr(QStringLiteral("Fund"), {}));
}

void SettingsReader::ReadCounters()
{
    const QString used = TextOr(QStringLiteral("Market Stack Used"), QStringLiteral("100"));
    m_state.sMktStackRemaining = ZeroOrEmpty(used) ? QStringLiteral("0") : used;
    const QString eodhd = TextOr(QStringLiteral("EODHD Used"), {});
    m_state.iEodHdUsed = ZeroOrEmpty(eodhd) ? 0 : ToWholeNumber(eodhd);
    const QString tiingo = TextOr(QStringLiteral("Tiingo Counter"), {});
    m_state.iTiingoCounter = ZeroOrEmpty(tiingo) ? 0 : ToWholeNumber(tiingo);

    // Tiingo counts requests per hour, Alpha Vantage per day.
    const QString tiingoTime = TextOr(QStringLiteral("Tiingo Time Counter"), {});
    if (!ZeroOrEmpty(tiingoTime) && ReadCounterTime(tiingoTime).secsTo(Clock::now()) > 3600)
        m_state.iTiingoCounter = 0;
    const QString avDay = TextOr(QStringLiteral("Alpha Vantage Counter"), {});
    if (!ZeroOrEmpty(avDay) && ReadCounterDate(avDay).daysTo(Clock::today()) >= 2)
        m_state.iAlphaVantageCounter = 0;
}

void SettingsReader::ReadApiKeys()
{
    for (const SourceRecord& source : Sources()) {
        if (source.apiKey)
            m_state.*source.apiKey = TextOr(QString::fromLatin1(source.keySetting), {});
    }
}

void SettingsReader::ReadSource()
{
    const auto name = Find(QStringLiteral("DlSource"));
    if (!name)
        m_state.source = Source::Tiingo;  // settings that name no source start on Tiingo
    else if (const auto source = SourceFromSettingsName(*name))
        m_state.source = source;  // an unknown name changes nothing
}

void SettingsReader::ReadMarketDataCredits()
{
    m_state.sMktDataRateLimitRemaining = TextOr(QStringLiteral("Market Data Credits"), QStringLiteral("100"));
}

void SettingsReader::ReadWindowPosition()
{
    const auto x = Find(QStringLiteral("WindowX-pos"));
    const auto y = Find(QStringLiteral("WindowY-pos"));
    if (m_hooks.moveWindow && (x || y)) {
        m_hooks.moveWindow(x ? std::optional<int>(ToWholeNumber(*x)) : std::nullopt,
                           y ? std::optional<int>(ToWholeNumber(*y)) : std::nullopt);
    }
}

void SettingsReader::ReadDefaults(bool firstStart)
{
    int step = 500;
    try {
        SwitchLanguage(DefaultLanguage());
        step = 510;
        if (WriteDefaultSettings()) {
            m_state.bFirstStart = firstStart;
            if (firstStart) {
                // A new user needs a key before anything else works: one welcome says where to get
                // it and where it goes, and the main window follows. Without a display no browser
                // opens: the welcome names the help page's file.
                const QString accountsPage = QDir::cleanPath(HelpFolderFor(m_state) + QStringLiteral("60.html"));
                ShowNotification(dialogs().interactive()
                                     ? m_state.text(298)
                                     : m_state.text(299).arg(QDir::toNativeSeparators(accountsPage)),
                                 true);
            } else {
                ShowNotification(m_state.text(67));
                if (m_hooks.openSettingsWindow)
                    m_hooks.openSettingsWindow();
            }
        } else {
            ShowNotification(m_state.text(66));
        }
        step = 520;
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
    const bool plotkeeper = m_paths.SetDefaultStorageFolder();
    m_paths.SetDefaultTempFolder();
    m_state.strOutputFormat = DefaultOutputFormat;
    m_state.strOutputDateFormat = DefaultDateFormat;
    m_state.strDelimiter = QStringLiteral(",");
    m_state.strTaal = DefaultLanguage();
    m_state.bCodeFN = m_state.bNameFN = m_state.bDateFN = true;
    m_state.bAutomaticFileName = m_state.bRememberDownloadSettings = m_state.bShowNotif = true;
    m_state.bOneFilePerStock = m_state.bAppendFiles = m_state.bSaveRawData = false;
    m_state.bSavePerDir = m_state.bFixedDLtime = false;
    m_state.sLastUsedList = QStringLiteral("0");
    m_state.strLandCode = QStringLiteral("0");
    // What the next start reads from the default file (or from its missing keys), so that the
    // first exit saves the same.
    m_state.sMktDataRateLimitRemaining = QStringLiteral("100");
    m_state.sMktStackRemaining = QStringLiteral("0");
    m_state.bCheckForUpdates = true;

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
    const std::pair<const char*, QString> lines[] = {
        {"OpslagPad", state.strOpslagPad},
        {"TempPad", state.strTempPad},
        {"Output-formaat", DefaultOutputFormat},
        {"Datum-formaat", DefaultDateFormat},
        {"Scheiding", QStringLiteral(",")},
        {"Taal", state.strTaal},
        {"TA-program", plotkeeper ? QStringLiteral("Plotkeeper") : QStringLiteral("MetaStock ASCII 8 columns")},
        {"Landcode", QStringLiteral("0")},
        {"Last used list", QStringLiteral("0")},
        {"Username", {}},
        {"Password", {}},
        {"Automatic file name", QStringLiteral("True")},
        {"Fixed file name", {}},
        {"OneFilePerStock", QStringLiteral("False")},
        {"Grouping", QStringLiteral("1")},
        {"Overwrite", QStringLiteral("0")},
        {"LastDownload", QStringLiteral("1")},
        {"Today", QStringLiteral("False")},
        {"DayStart", QStringLiteral("1")},
        {"MonthStart", QStringLiteral("1")},
        {"YearStart", QStringLiteral("18")},
        {"DayEnd", QStringLiteral("1")},
        {"MonthEnd", QStringLiteral("1")},
        {"YearEnd", QStringLiteral("18")},
        {"CompleteList", QStringLiteral("True")},
        {"Fund", QStringLiteral("0")},
        {"Ascending dates", QStringLiteral("0")},
        {"AddHeader", QStringLiteral("0")},
        {"Header", DefaultHeaderText},
        {"Append files", QStringLiteral("0")},
        {"File extension", QStringLiteral("csv")},
        {"Fixed download time", QStringLiteral("0")},
        {"Fixed time", QStringLiteral("22,45")},
        {"Auto start", QStringLiteral("0")},
        {"Auto shut down", QStringLiteral("0")},
        {"Show notifications", QStringLiteral("1")},
        {"No quotes found", QStringLiteral("0")},
        {"CodeFN", QStringLiteral("1")},
        {"NameFN", QStringLiteral("1")},
        {"DateFN", QStringLiteral("1")},
        {"Decimaal", QStringLiteral(".")},
        {"DlSource", QStringLiteral("Tiingo")},
        {"Alpha Vantage API Key", {}},
        {"Tiingo API key", {}},
        {"Market Data API key", {}},
        {"Market Stack API key", {}},
        {"Tiingo Hour Limit", QStringLiteral("50")},
        {"Tiingo Day Limit", QStringLiteral("1000")},
        {"Tiingo Time Counter", {}},
        {"Tiingo Counter", QStringLiteral("0")},
        {"Alpha Vantage Rate Limit", QStringLiteral("25")},
        {"Alpha Vantage Paid", QStringLiteral("False")},
        {"Market Data Rate Limit", QStringLiteral("100")},
        {"Market Data Credits", QStringLiteral("100")},
        {"Market Stack Used", QStringLiteral("0")},
        {"WindowX-pos", QString::number(left)},
        {"WindowY-pos", QString::number(top)},
    };
    QString text;
    for (const auto& [key, value] : lines)
        text += QLatin1String(key) + u'=' + value + QStringLiteral("\r\n");
    return text;
}
