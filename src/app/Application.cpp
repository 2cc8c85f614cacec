#include "app/Application.h"

#include "app/MainView.h"
#include "app/TradingDays.h"
#include "lists/ListFiles.h"
#include "messages/Dialogs.h"
#include "messages/WaitWithMessages.h"
#include "output/OutputFormat.h"
#include "platform/SystemInfo.h"
#include "schedule/Countdown.h"
#include "settings/ExitSave.h"
#include "settings/ProgramPaths.h"
#include "state/AppState.h"
#include "state/Sources.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <QTimer>

Application::Application(AppState& state, PlatformFolders folders, QString commandLine, MainView& view)
    : m_state(state), m_view(view), m_commandLine(std::move(commandLine)), m_errorHandler(state),
      m_startup(state, std::move(folders), SettingsHooks()), m_lists(state), m_dates(state), m_runHooks(RunHooks()),
      m_run(state, view, m_dates, m_runHooks)
{
    installErrorSink(&m_errorHandler);
}

Application::~Application()
{
    installErrorSink(nullptr);
}

SettingsWindowHooks Application::SettingsHooks()
{
    SettingsWindowHooks hooks;
    hooks.languageSwitched = [this] {
        ApplyLanguageTexts(m_state, m_state.strTaal);
        m_view.LanguageSwitched();
    };
    hooks.openSettingsWindow = [this] {
        // Settings that needed correcting open the window while the program is still starting:
        // its Help must find the pages already.
        m_state.strHTMLHelpFilePath = HelpFolderFor(m_state);
        m_view.OpenSettingsWindow(false);
    };
    hooks.moveWindow = [this](std::optional<int> left, std::optional<int> top) { m_view.MoveWindow(left, top); };
    hooks.centredPosition = [this] { return m_view.CentredPosition(); };
    hooks.connected = [] { return GetConnectedState(); };
    return hooks;
}

CommandLineHooks Application::RunHooks()
{
    CommandLineHooks hooks;
    hooks.showState = [this] { m_view.ShowState(); };
    hooks.selectList = [this](const QString& name) {
        const int index = static_cast<int>(m_lists.names().indexOf(name + ListFile::Suffix));
        if (index < 0)
            return false;
        // The start-up read the last used list; the run downloads the one named here.
        m_lists.SelectDownloadList(m_lists.names().value(index));
        m_lists.ReadSelectedList();
        m_lists.FillFunds();
        return true;
    };
    hooks.selectFund = [this](const QString& entry) { m_lists.SelectFund(entry); };
    return hooks;
}

bool Application::Load()
{
    if (!m_startup.LoadSettings())
        return false;
    m_state.bFormLoad = true;
    GetSetcommandLineParms(m_state, m_commandLine);
    StartupActions();
    QCoreApplication::processEvents();
    m_state.bFormLoad = false;
    RestoreLastSelection();
    RestoreFundSelection();
    // The automatic start waits for the time of day of the settings (an unattended run starts
    // by itself anyway, and only once).
    if (m_state.bAutoStart && !m_state.bCmdLine) {
        m_state.lWaitSeconds =
            SecondsUntil(m_state.sDLtime.section(u',', 0, 0).toInt(), m_state.sDLtime.section(u',', 1, 1).toInt());
        QTimer::singleShot(0, &m_lists, [this] { WaitForDownload(); });
    }
    return true;
}

void Application::StartupActions()
{
    m_view.PrepareForLoad();
    m_startup.PrepareForRuns();
    m_view.ShowConnectionState();
    // The lists, the last used one selected and read, and its tickers.
    m_lists.RefillNames();
    m_lists.ReadSelectedList();
    m_lists.FillFunds();
    BepaalLaatsteHandelsDag(m_state);
    m_dates.FillHistoCboBox();
    PresetDates();
    m_view.ShowState();
    if (!CreateOutputLine(m_state))
        ShowNotification(m_state.text(TextId::OutputFormatWrong), true);
}

void Application::PresetDates()
{
    using W = DateSelectors::Which;
    for (W year : {W::YearStart, W::YearEnd})
        m_dates[year].index = m_dates[year].last();
    for (W day : {W::DayStart, W::DayEnd})
        m_dates[day].index = std::min(m_state.sRefDay.toInt() - 1, m_dates[day].last());
    for (W month : {W::MonthStart, W::MonthEnd})
        m_dates[month].index = m_state.sRefMonth.toInt() - 1;
    m_view.ShowDates();
}

void Application::RestoreLastSelection()
{
    using W = DateSelectors::Which;
    // A new user has no dates to come back to: the settings just written hold positions, not a
    // choice, and would show a day of the selectors' first year.
    if (!m_state.bRememberDownloadSettings || m_state.bFirstStart) {
        PresetDates();
        return;
    }
    // Saved positions, negative ones on the last entry, beyond the last entry clamped to it.
    const std::pair<W, int> saved[] = {{W::YearEnd, m_state.iYearEnd},       {W::YearStart, m_state.iYearStart},
                                       {W::MonthStart, m_state.iMonthStart}, {W::MonthEnd, m_state.iMonthEnd},
                                       {W::DayStart, m_state.iDayStart},     {W::DayEnd, m_state.iDayEnd}};
    for (const auto& [which, position] : saved) {
        const int last = m_dates[which].last();
        m_dates.Choose(which, position < 0 || position > last ? last : position);
    }
    m_view.ShowDates();
}

void Application::RestoreFundSelection()
{
    const int count = static_cast<int>(m_state.cboFondsItems.size());
    if (!m_state.bRememberDownloadSettings || m_state.bList || count == 0)
        return;
    const int saved = m_state.iFundIndex;
    m_lists.setFundIndex(saved >= 0 && saved < count ? saved : 0);
}

void Application::StartUnattendedRun(int settleMs)
{
    if (!m_state.bCmdLine)
        return;
    if (settleMs > 0)
        WaitWithMessages(settleMs);
    Go();
}

void Application::StopSignalled()
{
    // Nobody is there to read a box or answer a question (the system may be shutting down): from
    // now on every message goes to standard error and every question takes its default, as
    // without a display.
    installDialogs(nullptr);
    m_state.bStopSignalled = true;
    m_state.bStop = true;
    if (!m_run.running())
        m_view.CloseMainWindow();
}

void Application::SaveSettingsOnExit(int leftTwips, int topTwips, int widthTwips)
{
    using W = DateSelectors::Which;
    ExitSelection selection;
    selection.latestQuotes = m_state.bVandaag;
    selection.dayStart = m_dates[W::DayStart].index;
    selection.monthStart = m_dates[W::MonthStart].index;
    selection.yearStart = m_dates[W::YearStart].index;
    selection.dayEnd = m_dates[W::DayEnd].index;
    selection.monthEnd = m_dates[W::MonthEnd].index;
    selection.yearEnd = m_dates[W::YearEnd].index;
    selection.completeList = m_state.bList;
    selection.fund = m_state.cboFondsListIndex;
    selection.list = m_lists.currentIndex();
    selection.leftTwips = leftTwips;
    selection.topTwips = topTwips;
    selection.widthTwips = widthTwips;
    ::SaveSettingsOnExit(m_state, selection);
}

void KeepOfferedSource(AppState& state)
{
    if (const SourceRecord* source = SelectedSource(state); source && ChosenOnlyOnCommandLine(*source))
        state.source.reset();
    EnableDisableCmdGo(state);
}
