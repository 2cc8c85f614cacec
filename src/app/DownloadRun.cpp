#include "app/DownloadRun.h"

#include "app/CommandLine.h"
#include "app/DateSelectors.h"
#include "app/RunReport.h"
#include "app/RunSelection.h"
#include "app/RunSummary.h"
#include "app/TradingDays.h"
#include "app/UnattendedNotices.h"
#include "convert/Dates.h"
#include "convert/QuoteText.h"
#include "download/DownloadLoop.h"
#include "download/HttpFetch.h"
#include "download/RequestUrls.h"
#include "files/DiskRW.h"
#include "files/OutputFile.h"
#include "messages/Dialogs.h"
#include "messages/ErrorScope.h"
#include "messages/ErrorSink.h"
#include "messages/SecretMasking.h"
#include "output/QuoteConversion.h"
#include "schedule/Countdown.h"
#include "schedule/ShutSystem.h"
#include "settings/SettingsKeys.h"
#include "state/AppState.h"
#include "state/Sources.h"
#include "texts/TextIds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <optional>

#include <cmath>

namespace {
const QString CrLf = QStringLiteral("\r\n");

QString CommandLineText(const AppState& state)
{
    return state.aCmdParts.join(u'/');
}

bool HasCommandLine(const AppState& state)
{
    return state.aCmdParts.size() > 1;
}

int Rounded(const QString& number)
{
    return static_cast<int>(std::nearbyint(number.trimmed().toDouble()));
}

// Appending to one file per stock, each file's last day is compared with the source's.
bool ComparesHistory(const AppState& state)
{
    return state.bAppendFiles && state.bOneFilePerStock;
}

// The first day a run asks for, "yyyy-MM-dd", when its range begins on `start` (`startText` as the
// selectors spell it): the trading day before when the history is compared, which lOverlapDate
// then holds. The same request, one day longer.
QString FirstDayAsked(AppState& state, const QDate& start, const QString& startText)
{
    if (!ComparesHistory(state))
        return startText;
    const QDate overlap = TradingDayBefore(start);
    state.lOverlapDate = DayNumber(overlap);
    return overlap.toString(Qt::ISODate);
}
}  // namespace

DownloadRun::DownloadRun(AppState& state, RunWindow& window, DateSelectors& dates, const CommandLineHooks& hooks)
    : m_state(state), m_window(window), m_dates(dates), m_hooks(hooks)
{
}

DownloadRun::~DownloadRun() = default;

void DownloadRun::Start()
{
    // Stop shows Go again before the stopped loop has come back; a second run must not start
    // inside the first. Once the system has asked the program to stop, none starts at all.
    if (m_running || m_state.bStopSignalled)
        return;
    m_running = true;
    // A run the system stopped ends the program once it has wound down, however it ended.
    const auto done = qScopeGuard([this] {
        m_running = false;
        m_retryEntries.reset();
        if (m_state.bStopSignalled)
            m_window.CloseMainWindow();
    });
    ErrorScope err(QStringLiteral("frmPricegleaner.cmdGo_Click"));
    m_written.clear();
    m_stopped = false;
    m_retryNotRun.reset();
    EnableDisableCmdGo(m_state);
    if (!m_state.bAnyApiKey) {
        int defaultBtn = 0;
        MsgCstm(m_state.text(TextId::NoAccount) + CrLf + m_state.text(TextId::NoAccountEnd),
                m_state.text(TextId::NoAccountTitle), 2, defaultBtn, false, {QStringLiteral("OK")});
        m_window.OpenSettingsWindow(true);
        return;
    }
    err.step(20);
    m_state.sMissingQuotes.clear();
    m_state.sFailedChecks.clear();
    m_state.outcome = RunOutcome();
    BeginErrorRun();
    m_state.bSchudeledStop = false;
    err.step(30);
    bool stoppedInSchedule = false;
    const bool scheduled = m_window.ScheduleTicked() && !m_state.bAutoStart;
    if (scheduled) {
        m_window.OpenScheduleWindow();
        m_window.LetEventsRun();
        stoppedInSchedule = m_state.bStop;
    }
    // Nobody may be there to click a box: the run's notices go to its log instead.
    std::optional<UnattendedNotices> unattended;
    if ((scheduled || m_automatic) && !stoppedInSchedule)
        unattended.emplace();

    bool converted = false;
    bool failed = false;
    QString downloadPath;
    // Stop in the schedule window: straight to the clean-up, nothing downloaded.
    if (!stoppedInSchedule) {
        err.step(40);
        if (!StorageFolderReadable(m_state))
            return;
        CheckDiskette(m_state);
        RemoveLeftoversOfKilledRuns(m_state);
        err.step(50);
        m_window.SetProgressValue(0);
        m_window.SetBusy(m_busy = true);
        m_window.SetActivity(m_state.text(TextId::Downloading));
        m_state.bStop = false;
        failed = !err.guard([&] {
            err.step(60);
            RequestTemplates templates;
            // A retry in this session asks as the run it retries asked; any other run as selected.
            const bool again = m_retryEntries && m_lastSelection;
            if (again)
                templates = *m_lastTemplates;
            const bool dated = again || MakeDatums(templates);
            if (dated && !m_retryEntries) {
                m_lastSelection = m_state;
                m_lastTemplates = std::make_unique<RequestTemplates>(templates);
            }
            m_window.LetEventsRun();
            err.step(70);
            if (dated && !m_state.bStop)
                converted = DownloadAndConvert(templates, downloadPath);
        });
        if (failed)
            m_window.SetActivity(QStringLiteral("Error"));
    }

    // Always back to idle, and never leave the download file behind.
    m_window.SetBusy(m_busy = false);
    if (!m_stopped)
        m_window.SetProgressToMaximum();
    if (m_state.bSaveRawData)
        SaveRawDataToOpslagPad(m_state, downloadPath);
    DeleteTempFile(downloadPath);

    if (!m_retryNotRun)
        KeepReport();
    if (!failed)
        ShowResult(converted);
    if (unattended)
        unattended->WriteLog(m_state);
    Finish();
}

void DownloadRun::Retry()
{
    if (m_running || m_state.bStopSignalled)
        return;
    const QStringList entries = RetryEntries(report());
    if (entries.isEmpty()) {
        ShowNotification(m_state.text(TextId::NothingToAskAgain));
        return;
    }
    // The window's selection comes back afterwards: the retry asked the report's codes, not its list.
    const AppState before = m_state;
    if (m_lastSelection)
        KeepRunSelection(m_state, *m_lastSelection);
    m_retryEntries = entries;
    Start();
    KeepRunSelection(m_state, before);
    m_window.ShowState();
}

const QList<ReportRow>& DownloadRun::report()
{
    if (!m_reportRead) {
        m_report = ReadReport(m_state);
        m_reportRead = true;
    }
    return m_report;
}

void DownloadRun::KeepReport()
{
    // A run that asked nothing (stopped in the schedule window, a command line that is not valid)
    // leaves the last report as it is, failed codes and all.
    if (m_state.outcome.codes == 0 && !m_retryEntries)
        return;
    QList<ReportRow> rows = ReportRows(m_state.outcome);
    if (m_retryEntries)
        rows = WithRetried(report(), rows);
    m_report = std::move(rows);
    m_reportRead = true;
    WriteReport(m_state, m_report);
    m_window.ReportChanged();
}

bool DownloadRun::MayClose()
{
    if (!m_busy)
        return true;
    const bool dutch = m_state.strTaal == QStringLiteral("Nederlands");
    int defaultBtn = 2;
    const MsgBoxResult answer = MsgCstm(
        dutch ? QStringLiteral("Er wordt gedownload. Stoppen en Pricegleaner afsluiten?")
              : QStringLiteral("A download is running. Stop it and close Pricegleaner?"),
        QStringLiteral("Pricegleaner"), 4, defaultBtn, false, {m_state.text(TextId::Yes), m_state.text(TextId::No)});
    if (answer.clicked != 1)
        return false;
    m_state.bStop = true;
    return true;
}

void DownloadRun::WaitForDownload()
{
    if (m_state.lWaitSeconds < 0)
        m_state.lWaitSeconds = 1;
    m_window.SetProgressRange(0, m_state.lWaitSeconds + 1);
    m_window.SetProgressValue(0);
    m_window.SetWaiting(true);
    m_state.bStop = false;
    m_window.SetActivity(m_state.text(TextId::WaitingForStart));
    m_window.LetEventsRun();
    if (!m_state.bCmdLine) {
        CountDown(m_state, m_window, m_state.lWaitSeconds);
        if (m_state.bStop) {
            m_window.UntickSchedule();
            m_window.SetProgressValue(0);
            m_window.SetWaiting(false);
            return;
        }
    }
    m_automatic = true;
    Start();
    m_automatic = false;
}

bool DownloadRun::MakeDatums(RequestTemplates& templates)
{
    ErrorScope err(QStringLiteral("frmPricegleaner.MakeDatums"));
    if (m_state.bCmdLine) {
        CalcCmdParms(m_state, m_hooks);
        if (!m_state.bCmdLine && !m_dates.calcNormalParms())
            return false;
    } else if (!m_dates.calcNormalParms()) {
        return false;
    }
    err.step(20);
    templates = MakeUrlTemplates(m_state);
    m_state.lOverlapDate = 0;
    if (m_state.bVandaag) {
        m_state.lStartDate = m_state.lEndDate = DayNumber(m_state.dCurrentTradingDay);
    } else if (m_state.bYesterday) {
        const QString day = LastTradingDayBeforeToday(m_state);
        FillDatePlaceholders(templates, FirstDayAsked(m_state, QDate::fromString(day, Qt::ISODate), day), day);
        SetAvCompactTemplate(templates, m_state);
        m_dates.ShowDay(QDate::fromString(day, Qt::ISODate));
    } else if (m_state.bHist) {
        err.step(50);
        const QDate start =
            DateSerial(Rounded(m_state.sYearStart), Rounded(m_state.sMonthStart), Rounded(m_state.sDayStart));
        const QDate end = DateSerial(Rounded(m_state.sYearEnd), Rounded(m_state.sMonthEnd), Rounded(m_state.sDayEnd));
        m_state.lStartDate = DayNumber(start);
        m_state.lEndDate = DayNumber(end);
        const QString first =
            FirstDayAsked(m_state, start, m_state.sYearStart + u'-' + m_state.sMonthStart + u'-' + m_state.sDayStart);
        ChooseAvHistTemplate(templates, m_state, m_state.lOverlapDate ? m_state.lOverlapDate : m_state.lStartDate);
        FillDatePlaceholders(templates, first, m_state.sYearEnd + u'-' + m_state.sMonthEnd + u'-' + m_state.sDayEnd);
        if (m_state.bCmdLine)
            m_dates.ShowRequested();
    } else {
        return false;
    }
    m_window.ShowState();
    return true;
}

bool DownloadRun::DownloadAndConvert(const RequestTemplates& templates, QString& downloadPath)
{
    // Parameters that are not a valid command line download nothing.
    if (HasCommandLine(m_state) && !m_state.bCmdLine && !m_state.bHelpShown) {
        m_state.bSchudeledStop = true;
        return false;
    }
    const QString line = CommandLineText(m_state);
    if (line.contains(QStringLiteral("help")) || line.contains(u'?'))
        return false;
    // "/retry": the codes of the last run's report that failed or were not asked, as a list.
    if (m_state.bRetryFailed && !m_retryEntries)
        m_retryEntries = RetryEntries(report());
    if (m_retryEntries) {
        if (m_retryEntries->isEmpty())
            m_retryNotRun = TextId::NothingToAskAgain;
        else if (!m_state.bOneFilePerStock)
            m_retryNotRun = TextId::RetryNeedsFilePerStock;
        if (m_retryNotRun)
            return false;
        m_state.bList = true;
    }
    std::optional<RunRequests> requests =
        m_retryEntries ? BuildUrlList(m_state, templates, *m_retryEntries) : BuildUrlList(m_state, templates);
    m_state.iRequestsAtOnce = RequestsAtOnceOfRun(m_state);
    m_state.iRequestsPerMinute = RequestsPerMinuteOfRun(m_state);
    // From here on the window may change the selection; the run keeps its own.
    RunSelectionView view(m_state, m_window);
    HttpSession session;
    const DownloadResult download = GetHistKoersen(m_state, view, session, *requests);
    downloadPath = download.file.path;
    m_stopped = download.stopped;
    if (m_stopped)
        view.HoldProgress();
    // One URL a code is tens of megabytes for a long list: let go of them once the codes are asked.
    requests.reset();
    if (m_state.bStop)
        return false;
    view.SetActivity(m_state.text(TextId::Converting));
    view.LetEventsRun();
    // Without a raw copy to make, the read download file goes before the output is synced, so the
    // sync never writes it.
    const OutputResult result = Convert2TaFiles(m_state, view, download.file, [&] {
        if (!m_state.bSaveRawData)
            DeleteTempFile(downloadPath);
    });
    m_written = result.writtenFiles;
    const bool rewritten = RewriteChangedFiles(session);
    return result.success || rewritten;
}

bool DownloadRun::RewriteChangedFiles(HttpSession& session)
{
    bool any = false;
    QList<ChangedHistory>& changed = m_state.outcome.changedHistory;
    for (qsizetype i = 0; i < changed.size() && m_state.bRewriteChangedHistory && !m_state.bStop; ++i) {
        if (!changed[i].fileStart.isValid())
            continue;
        const ChangedHistory stock = changed[i];
        changed[i].rewritten = RewriteFile(session, stock);
        any = any || changed[i].rewritten;
    }
    return any;
}

bool DownloadRun::RewriteFile(HttpSession& session, const ChangedHistory& stock)
{
    const AppState run = m_state;
    // The run's own selection and writing, back once the file is done.
    const auto restore = qScopeGuard([&] {
        KeepRunSelection(m_state, run);
        m_state.cboFondsListIndex = run.cboFondsListIndex;
        m_state.bAppendFiles = run.bAppendFiles;
        m_state.bOverWriteFiles = run.bOverWriteFiles;
        m_state.lOverlapDate = run.lOverlapDate;
        m_state.outcome.codes = run.outcome.codes;
    });
    // The one code over its file's whole range, written as a new file that replaces the old one.
    const QString entry = stock.code + u',' + stock.name;
    m_state.cboFondsItems = {entry};
    m_state.strAlleCodes = entry;
    m_state.cboFondsListIndex = 0;
    m_state.bVandaag = m_state.bYesterday = false;
    m_state.bHist = true;
    m_state.lStartDate = DayNumber(stock.fileStart);
    m_state.lOverlapDate = 0;
    m_state.bAppendFiles = false;
    m_state.bOverWriteFiles = true;
    RequestTemplates templates = MakeUrlTemplates(m_state);
    ChooseAvHistTemplate(templates, m_state, m_state.lStartDate);
    FillDatePlaceholders(templates, stock.fileStart.toString(Qt::ISODate),
                         QDate(1899, 12, 30).addDays(m_state.lEndDate).toString(Qt::ISODate));
    RunSelectionView view(m_state, m_window);
    const DownloadResult download = GetHistKoersen(m_state, view, session, BuildUrlList(m_state, templates));
    const OutputResult result = Convert2TaFiles(m_state, view, download.file);
    DeleteTempFile(download.file.path);
    for (const QString& file : result.writtenFiles) {
        if (!m_written.contains(file))
            m_written.append(file);
    }
    return result.success;
}

void DownloadRun::ShowResult(bool converted)
{
    m_window.SetActivity(m_state.text(TextId::Ready));
    if (m_retryNotRun) {
        ShowNotification(m_state.text(*m_retryNotRun));
        return;
    }
    if (!m_state.bStop && converted) {
        m_missingLogWritten = NotifyMissingQuotes(m_state);
        m_checksLogWritten = NotifyFailedChecks(m_state);
        if (!wroteOutput())
            m_window.SetProgressValue(0);
        ShowSummary();
        return;
    }
    m_state.bStop = false;
    m_window.SetProgressValue(0);
    ShowFailure();
}

void DownloadRun::ShowSummary()
{
    if (m_state.outcome.codes == 0)
        return;
    QString folder = wroteOutput() ? QFileInfo(m_written.first()).absolutePath() : m_state.strOpslagPad;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const RunOutcome& outcome = m_state.outcome;
    const bool anyFailed = !outcome.missing.isEmpty();
    const bool anyChecked = !outcome.changedHistory.isEmpty() || !outcome.failedChecks.isEmpty();
    // The one notice at the end of the run: always when something went wrong or looks wrong, when
    // all went well as the settings ask.
    const bool tell = anyFailed || anyChecked || !wroteOutput() || (m_state.bShowNotif && !m_state.bCmdLine);
    m_window.ShowRunSummary(RunSummary(m_state.strTaal, outcome, static_cast<int>(m_written.size()), folder,
                                       anyFailed && m_missingLogWritten ? MissingQuotesLogPath(m_state) : QString(),
                                       m_checksLogWritten ? FailedChecksLogPath(m_state) : QString()),
                            folder, tell);
}

int DownloadRun::exitCode() const
{
    if (m_retryNotRun == TextId::NothingToAskAgain)
        return 0;
    return RunExitCode(m_state.outcome, wroteOutput());
}

void RunWindow::ShowRunSummary(const QString& summary, const QString& folder, bool tell)
{
    if (tell)
        ShowNoticeWithFolder(RunNoticeText(summary), folder);
}

bool RunWindow::CountDownToShutdown()
{
    return true;
}

void DownloadRun::ShowFailure()
{
    if (m_state.bSchudeledStop) {
        if (!m_state.bCmdLine)
            ShowNotification(m_state.text(TextId::NothingDownloaded));
        return;
    }
    if (!m_noDataDontAsk && m_state.bShowNoQuotes) {
        int defaultBtn = 0;
        const MsgBoxResult answer =
            MsgCstm(m_state.text(TextId::DownloadNotSuccessful) + CrLf + m_state.text(TextId::NoQuotesAvailable),
                    QStringLiteral("No Data"), 2, defaultBtn, true, {QStringLiteral("OK")});
        m_noDataDontAsk = answer.dontAsk;
    }
    m_missingLogWritten = NotifyMissingQuotes(m_state);
    m_checksLogWritten = NotifyFailedChecks(m_state);
    ShowSummary();
}

void DownloadRun::Finish()
{
    if (HasCommandLine(m_state) && !m_state.bHelpShown) {
        m_state.bCmdLine = true;
        m_window.CloseMainWindow();
    }
    // Told to stop, the program stops: it does not go on to power the computer off. The shutdown's
    // countdown comes before the window closes, so that it can be cancelled.
    if (m_state.bShutSystemDown && !m_state.bStopSignalled)
        ShutDown();
    if (m_state.bExitPricegleaner)
        m_window.CloseMainWindow();
    m_state.bStop = false;
}

void DownloadRun::ShutDown()
{
    if (!m_window.CountDownToShutdown())
        return;
    const ShutdownResult result = ShutDownSystem(shutdownDesktop());
    if (result == ShutdownNoPrivilege)
        ShowNotification(m_state.text(TextId::NoRightsToShutDown));
    else if (result == ShutdownRefused)
        ShowNotification(m_state.text(TextId::ShutDownFailed));
    m_window.CloseMainWindow();
}

void EnableDisableCmdGo(AppState& s)
{
    s.bAnyApiKey = AnyApiKey(s);
}

bool StorageFolderReadable(const AppState& state)
{
    if (!state.strOpslagPad.contains(QChar::ReplacementCharacter))
        return true;
    ErrorScope err(QStringLiteral("frmPricegleaner.CheckDiskette"));
    const QString key = KeyName(Key::StorageFolder);
    return err.fail(AppError::PathAccess(QStringLiteral("the storage folder setting \"") + key
                                         + QStringLiteral("\" is not valid UTF-8 text; nothing is downloaded until "
                                                          "it is corrected")),
                    key + u'=' + state.strOpslagPad);
}

bool CheckDiskette(AppState& state)
{
    if (QDir(state.strOpslagPad).exists())
        return true;
    ShowNotification(state.text(TextId::StorageFolderNotFound), true);
    state.bSettingsCorrected = true;
    return false;
}

QString MissingQuotesLogPath(const AppState& state)
{
    return state.sDocumentsFolder
           + (state.bVandaag ? QStringLiteral("Pricegleaner-Day.log") : QStringLiteral("Pricegleaner-Hist.log"));
}

bool NotifyMissingQuotes(const AppState& state)
{
    if (state.sMissingQuotes.isEmpty())
        return false;
    return WriteFileToDisk(MissingQuotesLogPath(state), WriteMode::Output,
                           state.text(TextId::FundsWithoutQuotes) + CrLf + state.sMissingQuotes);
}

QString FailedChecksLogPath(const AppState& state)
{
    return state.sDocumentsFolder + QStringLiteral("Pricegleaner-Checks.log");
}

namespace {
// "code,name day: history changed at the source: close ... in the file, ... at the source; what was done"
QString ChangedHistoryLine(const ChangedHistory& changed)
{
    const QString done = changed.rewritten ? QStringLiteral("file rewritten")
                         : !changed.fileStart.isValid()
                             ? QStringLiteral("file left as it is: its first date cannot be read")
                             : QStringLiteral("file not rewritten");
    return changed.code + u',' + changed.name + u' ' + changed.day.toString(Qt::ISODate)
           + QStringLiteral(": history changed at the source: close ") + QString::number(changed.fileClose, 'g', 15)
           + QStringLiteral(" in the file, ") + QString::number(changed.sourceClose, 'g', 15)
           + QStringLiteral(" at the source; ") + done + CrLf;
}
}  // namespace

bool NotifyFailedChecks(const AppState& state)
{
    QString text;
    for (const ChangedHistory& changed : state.outcome.changedHistory)
        text += ChangedHistoryLine(changed);
    if (!state.sFailedChecks.isEmpty())
        text += state.text(TextId::FailedChecksLogTitle) + CrLf + state.sFailedChecks;
    return !text.isEmpty() && WriteFileToDisk(FailedChecksLogPath(state), WriteMode::Output, text);
}

void RemoveLeftoversOfKilledRuns(const AppState& state)
{
    RemoveOldLeftovers(state.strTempPad, IsDownloadFileName);
    RemoveOldLeftovers(state.strOpslagPad, IsOutputFileLeftover);
    if (state.bSavePerDir)
        RemoveOldLeftovers(PrepareStorageFolder(state), IsOutputFileLeftover);
}

void SaveRawDataToOpslagPad(const AppState& state, const QString& downloadPath)
{
    ErrorScope err(QStringLiteral("frmPricegleaner.SaveRawDataToOpslagPad"));
    if (downloadPath.isEmpty() || !QFile::exists(downloadPath))
        return;
    QString raw;
    if (!ReadFileFromDisk(downloadPath, raw))
        return;
    err.step(20);
    Unix2DOS(raw);
    // An answer may echo its request, key and all.
    raw = MaskKeys(state, raw);
    QString name = QFileInfo(downloadPath).fileName();
    name.replace(QStringLiteral("csv"), state.strFileExtension);
    QString folder = state.strOpslagPad;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    WriteFileToDisk(folder + name, WriteMode::Output, raw);
}

void DeleteTempFile(const QString& downloadPath)
{
    ErrorScope err(QStringLiteral("frmPricegleaner.DeleteTempFile"));
    if (downloadPath.isEmpty() || !QFile::exists(downloadPath))
        return;
    if (!QFile::remove(downloadPath))
        err.fail(AppError::PathAccess(downloadPath));
}
