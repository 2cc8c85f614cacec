/*
 * Drives the settings window. It loads the settings file into the window's values and lets the
 * user change them through the output-format designer and the check-box rules. On OK it saves the
 * file and copies the values into the application state. The designer and the rules hold
 * references to this form's values and text table, so reassigning m_values or m_texts, as loading
 * and a language change do, reaches both without rebuilding them. Ok checks the fixed name and the
 * column numbers first, then saves, and applies only after a successful save.
 */
#include "settingswindow/SettingsForm.h"

#include "convert/Dates.h"
#include "files/FileBasics.h"
#include "messages/Dialogs.h"
#include "messages/ErrorScope.h"
#include "output/FileNames.h"
#include "output/OutputFormat.h"
#include "output/TaPresets.h"
#include "platform/TextFilters.h"
#include "settings/ProgramPaths.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLookup.h"
#include "state/AppState.h"
#include "state/Sources.h"
#include "state/Version.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString CrLf = QStringLiteral("\r\n");

Box BoxOf(TaOption option)
{
    // Maps a preset option to the box it sets. DateInName, and any value outside the listed cases,
    // give the date part.
    switch (option) {
    case TaOption::AscendingDates:
        return Box::AscendingDates;
    case TaOption::AppendFiles:
        return Box::AppendFiles;
    case TaOption::OneFilePerDate:
        return Box::OneFilePerDay;
    case TaOption::OneFilePerStock:
        return Box::OneFilePerStock;
    case TaOption::AllInOne:
        return Box::AllInOne;
    case TaOption::AddHeader:
        return Box::AddHeader;
    case TaOption::DownloadListInName:
        return Box::DlListFN;
    case TaOption::CodeInName:
        return Box::CodeFN;
    case TaOption::NameInName:
        return Box::NameFN;
    case TaOption::DateInName:
        break;
    }
    return Box::DateFN;
}
}  // namespace

SettingsForm::SettingsForm(AppState& state, MainWindowContext context, SettingsAppliedHooks hooks)
    : m_state(state), m_context(std::move(context)), m_hooks(std::move(hooks)), m_values(DefaultFormValues(state)),
      m_texts(TextTable(state.strTaal)), m_designer(m_values, m_texts), m_rules(m_values)
{
}

const QStringList& SettingsForm::Delimiters()
{
    static const QStringList list = {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("|"),
                                     QStringLiteral("tab")};
    return list;
}

const QStringList& SettingsForm::Decimals()
{
    static const QStringList list = {QStringLiteral("."), QStringLiteral(",")};
    return list;
}

const QStringList& SettingsForm::Languages()
{
    static const QStringList list = {QStringLiteral("English"), QStringLiteral("Nederlands")};
    return list;
}

const QStringList& SettingsForm::RequestsAtOnceChoices()
{
    static const QStringList list = [] {
        QStringList numbers;
        for (int n = MinRequestsAtOnce; n <= MaxRequestsAtOnce; ++n)
            numbers.append(QString::number(n));
        return numbers;
    }();
    return list;
}

QString SettingsForm::ReleaseText()
{
    return QStringLiteral("Release: ") + Version::Number() + u' ' + Version::Comments;
}

int SettingsForm::HelpContext() const
{
    switch (page) {
    case Page::OutputFormat:
        return 50;
    case Page::Accounts:
        return 60;
    case Page::General:
        break;
    }
    return 40;
}

bool SettingsForm::Load()
{
    page = Page::General;
    bool read = false;
    QString content = ReadSettingsFile(m_state, read);
    // A file that is there but cannot be read still holds the user's keys: reading it has
    // reported why, and nothing here may replace it.
    if (!read && QFileInfo(m_state.sSettingsPath).isFile())
        return false;
    // The designer's change handling stays off until its controls are set from the loaded format.
    m_designer.bFormatControlsReady = false;
    if (!read) {
        LoadDefaults();
    } else {
        // The line end after the last line is the writer's own, not a blank line.
        QStringList lines = SplitSettingsLines(content);
        while (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
        bool blankLines = false;
        const QString cleaned = RemoveBlankLines(lines.join(CrLf), blankLines);
        // The file is rewritten without blank lines only when it had some; if that write fails,
        // the content as read is loaded.
        if (blankLines && WriteSettingsFile(m_state, cleaned))
            content = cleaned;
        LoadFromLines(SplitSettingsLines(content));
    }
    ErrorScope err(QStringLiteral("frmSettings.ReadActivateSettings"));
    // The step set here is the position shown in the message when the format string cannot be
    // activated.
    err.step(300);
    if (!m_designer.ActivateOutputFormat())
        ShowNotification(QString::number(err.pos()) + text(TextId::ErrorAtPosition) + CrLf
                         + m_state.text(TextId::OutputFormatWrong));
    m_designer.MakeOutputLabel();
    m_designer.bFormatControlsReady = true;
    return true;
}

void SettingsForm::LoadDefaults()
{
    m_values = DefaultFormValues(m_state);
    // The text table follows the language of the loaded values, not the one the form was opened
    // with.
    m_texts = TextTable(m_values[Field::Language]);
    // The preset fills the output format, its lists and its options; the folders set next replace
    // what the defaults held.
    ChoosePreset(QStringLiteral("MetaStock ASCII 8 columns"));
    m_values[Field::StorageFolder] = DocumentsStorageFolder(m_state);
    m_values[Field::TempFolder] = m_state.sSystemTempFolder;
    CheckStorageFolder();
    ShowNotification(text(TextId::SettingsNotFound), true);
    // Writes a new settings file at once, so the next start finds one.
    BewaarSettings();
}

void SettingsForm::LoadFromLines(const QStringList& lines)
{
    bool storageFolderMissing = false;
    m_values = ReadFormValues(lines, m_state, storageFolderMissing);
    m_texts = TextTable(m_values[Field::Language]);
    CheckStorageFolder();
    // A value the window had to supply goes into the file at once.
    if (storageFolderMissing)
        BewaarSettings();
}

void SettingsForm::CheckStorageFolder()
{
    ErrorScope err(QStringLiteral("frmSettings.CheckDriveOpslag"));
    // A storage folder that cannot be made (its disk is gone) gives way to the default one.
    QString& folder = m_values[Field::StorageFolder];
    // mkpath also succeeds for a folder that already exists, so only a folder that can be neither
    // found nor made is replaced.
    if (!QDir().mkpath(folder))
        folder = DocumentsStorageFolder(m_state);
}

void SettingsForm::ChoosePreset(const QString& entry)
{
    m_values[Field::TaProgram] = entry;
    // An entry that is not a known preset is recorded but changes nothing else.
    const TaPreset* preset = FindTaPreset(entry);
    if (!preset)
        return;
    m_values[Field::OutputFormat] = preset->outputFormat;
    const QStringList& dateFormats = OutputDateFormats();
    m_values[Field::DateFormat] = dateFormats.value(PresetDateFormatIndex(dateFormats, preset->dateFormat));
    m_values[Field::Delimiter] = preset->delimiter;
    m_values[Field::Decimal] = preset->decimal;
    // Each option goes through the rules as a click would, so later options and their cascades can
    // undo earlier ones; the order of the preset's options matters.
    for (const TaOptionSetting& setting : preset->options)
        m_rules.Set(BoxOf(setting.option), setting.on);
    if (!preset->headerText.isEmpty())
        m_values[Field::Header] = preset->headerText;
    if (!preset->fileExtension.isEmpty())
        m_values[Field::AutomaticExtension] = preset->fileExtension;
    // The designer's controls and preview are rebuilt from the new format string.
    m_designer.ActivateOutputFormat();
    m_designer.MakeOutputLabel();
}

void SettingsForm::ChooseLanguage(const QString& taal)
{
    m_values[Field::Language] = taal;
    // The designer holds a reference to m_texts, so its preview retranslates from this new table.
    m_texts = TextTable(taal);
    m_designer.LanguageChanged();
}

void SettingsForm::FolderChosen(Field folder, const QString& chosen)
{
    // An empty choice, as from a cancelled dialog, keeps the folder as it was.
    if (!chosen.isEmpty())
        m_values[folder] = WithSlash(chosen);
}

QString SettingsForm::FileNameExample() const
{
    // Named by the run's own rules from the settings as the window shows them, so that the
    // example is the name the next run gives the file.
    AppState shown = m_state;
    // Works on a copy of the state, so nothing in the real state changes before OK.
    FileSettingsInto(m_values, shown);
    shown.bCmdLine = false;
    shown.cboDownloadListText = m_context.listText;
    return text(TextId::Example) + u' ' + AutomaticFileName(shown, QStringLiteral("MCD"), QStringLiteral("McDonald"));
}

bool SettingsForm::FoldersExist() const
{
    return QDir(m_values[Field::StorageFolder]).exists() && QDir(m_values[Field::TempFolder]).exists();
}

bool SettingsForm::BewaarSettings()
{
    ErrorScope err(QStringLiteral("frmSettings.BewaarSettings"));
    err.step(10);
    if (FixedNameMissing()) {
        ShowNotification(text(TextId::FileNameEmpty));
        return false;
    }
    err.step(20);
    // Missing folders only bring a warning; the file is still written.
    if (!FoldersExist())
        ShowNotification(text(TextId::FolderNotFound), true);
    err.step(120);
    QString content = ComposeSettingsWindowText(m_values, m_context.listPosition, m_state);
    // The lines the exit save will write go in now, so that a crash or a kill before the exit
    // loses none of them; without remembering the exit save writes none.
    if (m_values[Box::RememberLastDownload])
        content = WithStateLines(content, m_state, m_hooks.place ? m_hooks.place() : WindowPlace{});
    // The download-list folder is made if needed before writing; if that fails, the save stops
    // with a path-access error.
    if (!QDir().mkpath(m_state.sDownloadListPath))
        return err.fail(AppError::PathAccess(m_state.sDownloadListPath));
    err.step(200);
    return WriteSettingsFile(m_state, content);
}

bool SettingsForm::FixedNameMissing() const
{
    // A name of one character counts as none, and so does one that would lead out of the folder.
    const QString& name = m_values[Field::FixedFileName];
    // An empty name and a one-letter name such as "a" both count as missing.
    return m_values[Box::FixedName] && (name.size() < 2 || !IsPlainFileName(name));
}

bool SettingsForm::Ok()
{
    if (FixedNameMissing()) {
        ShowNotification(text(TextId::FixedNameEmpty));
        return false;
    }
    // The column-number message appears only when notifications are on; the dialog that follows is
    // shown either way.
    if (!m_designer.MaakCheckOutputFormatString(m_state.bShowNotif)) {
        int defaultButton = 1;
        MsgCstm(text(TextId::ColumnNumbersIncorrect), text(TextId::InvalidFormat), 2, defaultButton, false,
                {QStringLiteral("OK")});
        return false;
    }
    // A failed save returns before Apply, so the state keeps its earlier settings.
    if (!BewaarSettings())
        return false;
    Apply();
    return true;
}

void SettingsForm::Apply()
{
    m_state.strOpslagPad = m_values[Field::StorageFolder];
    m_state.strTempPad = m_values[Field::TempFolder];
    ApplyOutputFormat();
    m_state.strTaal = m_values[Field::Language];
    m_state.strUsername = m_values[Field::Username];
    m_state.strPassword = m_values[Field::Password];
    // The new language's texts reach the state before the hook, so the main window's captions use
    // them; the help folder is derived afterwards from the state with its new language.
    ApplyLanguageTexts(m_state, m_state.strTaal);
    if (m_hooks.languageChanged)
        m_hooks.languageChanged();
    m_state.strHTMLHelpFilePath = HelpFolderFor(m_state);
    FileSettingsInto(m_values, m_state);
    m_state.bRememberDownloadSettings = m_values[Box::RememberLastDownload];
    m_state.bFixedDLtime = m_values[Box::FixedDownloadTime];
    m_state.sDLtime = m_values[Field::Hour] + u',' + m_values[Field::Minute];
    // The hook receives the new fixed-time flag right after it is stored.
    if (m_hooks.scheduleTicked)
        m_hooks.scheduleTicked(m_state.bFixedDLtime);
    m_state.bAutoStart = m_values[Box::AutoStart];
    m_state.bShutSystemDown = m_values[Box::AutoShutDown];
    m_state.bShowNotif = m_values[Box::ShowNotifications];
    m_state.bShowNoQuotes = m_values[Box::NoQuotesFound];
    if (m_hooks.runLineCleared)
        m_hooks.runLineCleared();
    m_state.bSaveRawData = m_values[Box::RawData];
    m_state.iRequestsAtOnceSetting = RequestsAtOnceSetting(m_values[Field::RequestsAtOnce]);
    ApplyAccounts();
    m_state.bSavePerDir = m_values[Box::SavePerDir];
}

void SettingsForm::ApplyOutputFormat()
{
    m_state.strOutputFormat = m_designer.sWorkingFormat();
    // CreateOutputLine reads the state, so it must follow the assignment of the format string.
    CreateOutputLine(m_state);
    m_state.strOutputDateFormat = m_values[Field::DateFormat];
    const QString& delimiter = m_values[Field::Delimiter];
    // The list's "tab" entry is stored as a real tab character.
    m_state.strDelimiter = delimiter == QStringLiteral("tab") ? QStringLiteral("\t") : delimiter;
    m_state.bDecimalDot = m_values[Field::Decimal] == QStringLiteral(".");
}

void SettingsForm::FileSettingsInto(const SettingsFormValues& v, AppState& state)
{
    const bool fixed = v[Box::FixedName];
    state.bAutomaticFileName = !fixed;
    state.strFixedFilename = fixed ? v[Field::FixedFileName] : QString();
    const QString extension = v[fixed ? Field::FixedExtension : Field::AutomaticExtension];
    // An empty extension falls back to "csv"; the automatic and fixed modes each read their own
    // extension box.
    state.strFileExtension = extension.isEmpty() ? QStringLiteral("csv") : extension;
    state.strLandCode = v[Box::RemoveCodeExtension] ? QStringLiteral("1") : QStringLiteral("0");
    state.bCodeFN = v[Box::CodeFN];
    state.bNameFN = v[Box::NameFN];
    state.bDateFN = v[Box::DateFN];
    state.bDLlistFN = v[Box::DlListFN];
    state.bOneFilePerStock = v[Box::OneFilePerStock];
    state.bAscendingDates = v[Box::AscendingDates];
    state.bAllInOne = v[Box::AllInOne];
    state.bAddHeader = v[Box::AddHeader];
    state.strHeaderText = v[Field::Header];
    state.bAppendFiles = v[Box::AppendFiles];
    state.bRewriteChangedHistory = v[Box::RewriteChangedHistory];
    state.bLeaveOutFailedQuotes = v[Box::LeaveOutFailedQuotes];
    state.bOverWriteFiles = v[Box::Overwrite];
}

void SettingsForm::ApplyAccounts()
{
    for (const SourceRecord& source : Sources()) {
        // Sources without an API-key member are skipped; the others take their key box's text
        // through the member pointer.
        if (source.apiKey)
            m_state.*source.apiKey = m_values[KeyFieldOf(source.source)];
    }
    // The paid flag is taken only when an Alpha Vantage key is present, checked after the loop so
    // that a key entered now counts.
    if (!m_state.sAvAPIkey.isEmpty())
        m_state.bAlphaVpaid = m_values[Box::AlphaVantagePaid];
    // Text that is not a number gives 0 through toInt.
    m_state.iAlphaVantageRateLimit = m_values[Field::LimitAlphaVantage].trimmed().toInt();
    // Worked out only after every key is stored, so it reflects the new ones.
    m_state.bAnyApiKey = AnyApiKey(m_state);
    if (m_hooks.sourcesChanged)
        m_hooks.sourcesChanged();
}
