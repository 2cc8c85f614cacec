#include "FakeProvider.h"

#include "app/CommandLine.h"
#include "app/DateSelectors.h"
#include "app/DownloadRun.h"
#include "app/RunReport.h"
#include "app/RunSummary.h"
#include "app/TradingDays.h"
#include "convert/Dates.h"
#include "errorlog/ErrorHandler.h"
#include "messages/Dialogs.h"
#include "output/OutputFormat.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "support/FakeDesktop.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHome.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// The main window as a run sees it, recording the busy states.
struct RecordingWindow : RunWindow {
    int busyCalls = 0;
    bool busy = false;
    int progress = -1;
    int progressMaximum = -1;
    QStringList activities;
    std::function<void()> onEvents;
    void SetActivity(const QString& text) override { activities << text; }
    void SetProgressRange(int, int maximum) override { progressMaximum = maximum; }
    void SetProgressValue(int value) override { progress = value; }
    void SetQuotaLine(const QString&) override {}
    void LetEventsRun() override
    {
        if (onEvents)
            onEvents();
    }
    void SetBusy(bool b) override
    {
        busyCalls += b ? 1 : 0;
        busy = b;
    }
    void SetProgressToMaximum() override {}
    void OpenSettingsWindow(bool) override {}
    void ShowState() override {}
    void CloseMainWindow() override { ++closes; }
    void UntickSchedule() override {}
    bool ScheduleTicked() const override { return scheduleTicked; }
    void OpenScheduleWindow() override
    {
        ++scheduleWindows;
        if (onSchedule)
            onSchedule();
    }
    int closes = 0;
    bool scheduleTicked = false;
    int scheduleWindows = 0;
    std::function<void()> onSchedule;
};

// A run of three Tiingo codes over January 2024 against the fake provider.
struct Run {
    TestHome home;
    AppState state;
    ScriptedDialogs dialogs;
    ErrorHandler handler{state};
    FakeProvider provider{QStringLiteral(FAKEPROVIDER_SAMPLES)};
    DateSelectors dates{state};
    CommandLineHooks hooks;
    RecordingWindow window;
    DownloadRun run{state, window, dates, hooks};

    Run()
    {
        qputenv("PRICEGLEANER_ENDPOINT_TIINGO", QByteArray("http://127.0.0.1:") + QByteArray::number(provider.start()));
        ApplyLanguageTexts(state, QStringLiteral("English"));
        installErrorSink(&handler);
        state.sDocumentsFolder = home.path(QStringLiteral("Documents/"));
        state.strOpslagPad = home.path(QStringLiteral("quotes/"));
        state.strTempPad = home.path(QStringLiteral("tmp/"));
        for (const QString& folder : {state.sDocumentsFolder, state.strOpslagPad, state.strTempPad})
            QDir().mkpath(folder);
        state.sTiingoAPIkey = QStringLiteral("fake-key");
        state.source = Source::Tiingo;
        state.bHist = state.bList = state.bOneFilePerStock = true;
        state.bAutomaticFileName = state.bCodeFN = true;
        state.strFileExtension = QStringLiteral("csv");
        state.strOutputFormat = QStringLiteral("Code,0,Date,1,Close,2,");
        state.strOutputDateFormat = QStringLiteral("YYYY-MM-DD");
        state.strDelimiter = QStringLiteral(",");
        state.bDecimalDot = true;
        state.strLandCode = QStringLiteral("0");
        CreateOutputLine(state);
        state.strAlleCodes = QStringLiteral("AAPL,Apple\r\nIBM,IBM\r\nMSFT,Microsoft");
        state.aCodes = state.strAlleCodes.split(QStringLiteral("\r\n"));
        state.cboFondsItems = state.aCodes;
        BepaalLaatsteHandelsDag(state);
        dates.FillHistoCboBox();
        dates.FillDagCbo(DateSelectors::DayStart, 1, 2024);
        dates.FillDagCbo(DateSelectors::DayEnd, 1, 2024);
        const std::pair<DateSelectors::Which, QString> chosen[] = {
            {DateSelectors::YearStart, QStringLiteral("2024")}, {DateSelectors::MonthStart, QStringLiteral("01")},
            {DateSelectors::DayStart, QStringLiteral("02")},    {DateSelectors::YearEnd, QStringLiteral("2024")},
            {DateSelectors::MonthEnd, QStringLiteral("01")},    {DateSelectors::DayEnd, QStringLiteral("31")}};
        for (const auto& [which, text] : chosen)
            dates[which].index = static_cast<int>(dates[which].items.indexOf(text));
    }
    ~Run() { installErrorSink(nullptr); }
    QStringList quotes() const { return QDir(state.strOpslagPad).entryList(QDir::Files); }
    // Each output file's name and bytes.
    QMap<QString, QByteArray> written() const
    {
        QMap<QString, QByteArray> files;
        for (const QString& name : quotes())
            files.insert(name, home.read(QStringLiteral("quotes/") + name));
        return files;
    }
};

// What a click in the window changes in the state.
void ChangeSelection(AppState& state, const QString& what)
{
    if (what == QStringLiteral("source")) {
        state.sEodHdAPIkey = QStringLiteral("fake-key");
        state.source = Source::EodHd;
    } else if (what == QStringLiteral("mode")) {
        state.bVandaag = true;
        state.bHist = false;
    } else if (what == QStringLiteral("list")) {
        state.bList = false;
        state.aCodes = state.cboFondsItems = {QStringLiteral("KO,Coca-Cola")};
        state.cboFondsListIndex = 0;
    } else if (what == QStringLiteral("output format")) {
        state.strDelimiter = QStringLiteral(";");
        state.bOneFilePerStock = false;
        state.bAllInOne = true;
    }
}
}  // namespace

class tst_DownloadRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qputenv("PRICEGLEANER_NOW", "2024-02-05T18:00:00");
        Clock::reset();
    }
    void aRunWritesFilesAndCleansUp();
    void goDuringARunStartsNoSecondRun();
    void theRunAsksWithinItsSourcesPlan_data();
    void theRunAsksWithinItsSourcesPlan();
    void aChangeDuringTheRunChangesNothing_data();
    void aChangeDuringTheRunChangesNothing();
    void stopDuringTheDownloadSavesNothing();
    void progressSaysCodeOfCodes_data();
    void progressSaysCodeOfCodes();
    void stopSignalKeepsWhatWasDownloaded();
    void closingDuringARunAsksFirst_data();
    void closingDuringARunAsksFirst();
    void scheduleWindow_data();
    void scheduleWindow();
    void endOfRun_data();
    void endOfRun();
    void oneNoticeEndsTheRun_data();
    void oneNoticeEndsTheRun();
    void refusedKeyIsReadableInTheSummary();
    void unattendedRunWaitsForNobody_data();
    void unattendedRunWaitsForNobody();
    void rawCopyMasksTheKey();
    void oldLeftoversAreRemoved();
    void summaryNamesChangedHistoriesAndSuspiciousCodes_data();
    void summaryNamesChangedHistoriesAndSuspiciousCodes();
    void reportNamesEveryCodesOutcome();
    void retryAsksTheFailedCodesAlone();
    void retryThatAsksNothing_data();
    void retryThatAsksNothing();
};

void tst_DownloadRun::summaryNamesChangedHistoriesAndSuspiciousCodes_data()
{
    QTest::addColumn<QString>("taal");
    QTest::addColumn<QStringList>("rewritten");  // codes whose file was rewritten
    QTest::addColumn<QStringList>("told");       // codes whose change was only told
    QTest::addColumn<int>("suspicious");
    QTest::addColumn<QString>("summary");
    const QString en = QStringLiteral("English");
    const QString nl = QStringLiteral("Nederlands");
    QTest::newRow("nothing to tell") << en << QStringList() << QStringList() << 0
                                     << QStringLiteral("2 code(s) asked, 2 file(s) written in /q/.");
    QTest::newRow("two rewritten, one told, three suspicious")
        << en << QStringList{QStringLiteral("NVDA"), QStringLiteral("AAPL")} << QStringList{QStringLiteral("MSFT")} << 3
        << QStringLiteral("2 code(s) asked, 2 file(s) written in /q/; 2 files rewritten: their history changed at the "
                          "source (split or adjustment): NVDA, AAPL; 1 file's history changed at the source (split or "
                          "adjustment), not rewritten: MSFT; 3 codes have suspicious quotes; see /d/Checks.log.");
    QTest::newRow("one rewritten, one suspicious")
        << en << QStringList{QStringLiteral("NVDA")} << QStringList() << 1
        << QStringLiteral("2 code(s) asked, 2 file(s) written in /q/; 1 file rewritten: its history changed at the "
                          "source (split or adjustment): NVDA; 1 code has suspicious quotes; see /d/Checks.log.");
    QTest::newRow("Dutch")
        << nl << QStringList{QStringLiteral("NVDA")} << QStringList{QStringLiteral("MSFT"), QStringLiteral("IBM")} << 2
        << QStringLiteral("2 code(s) gevraagd, 2 bestand(en) geschreven in /q/; 1 bestand herschreven: de "
                          "geschiedenis is bij de bron veranderd (splitsing of aanpassing): NVDA; van 2 bestanden is "
                          "de geschiedenis bij de bron veranderd (splitsing of aanpassing), niet herschreven: MSFT, "
                          "IBM; 2 codes hebben verdachte koersen; zie /d/Checks.log.");
}

void tst_DownloadRun::summaryNamesChangedHistoriesAndSuspiciousCodes()
{
    QFETCH(QString, taal);
    QFETCH(QStringList, rewritten);
    QFETCH(QStringList, told);
    QFETCH(int, suspicious);
    QFETCH(QString, summary);
    RunOutcome outcome;
    outcome.codes = 2;
    for (const QString& code : rewritten)
        outcome.changedHistory.append({code, code, QDate(2024, 1, 25), 100, 25, QDate(2024, 1, 2), true});
    for (const QString& code : told)
        outcome.changedHistory.append({code, code, QDate(2024, 1, 25), 100, 25, QDate(2024, 1, 2), false});
    for (int i = 0; i < suspicious; ++i)
        outcome.failedChecks << QStringLiteral("C%1").arg(i);
    QCOMPARE(RunSummary(taal, outcome, 2, QStringLiteral("/q/"), QString(), QStringLiteral("/d/Checks.log")), summary);
}

void tst_DownloadRun::aRunWritesFilesAndCleansUp()
{
    Run r;
    r.state.bSaveRawData = true;
    r.state.strFileExtension = QStringLiteral("txt");
    r.run.Start();
    QCOMPARE(r.run.writtenFiles().size(), 3);
    QVERIFY(r.run.wroteOutput());
    // Three quote files and the raw copy named with "txt"; the download file is gone.
    QCOMPARE(r.quotes().size(), 4);
    QCOMPARE(r.quotes().filter(QStringLiteral(".txt")).size(), 4);
    QVERIFY(QDir(r.state.strTempPad).entryList(QDir::Files).isEmpty());
    QCOMPARE(r.dialogs.notifications, QStringList{});  // notifications are off by default
    QVERIFY(!r.window.busy);
    QCOMPARE(r.state.lStartDate, DayNumber(QDate(2024, 1, 2)));
}

void tst_DownloadRun::goDuringARunStartsNoSecondRun()
{
    Run r;
    int nested = 0;
    r.window.onEvents = [&] {
        if (nested++ == 0)
            r.run.Start();  // the user presses Go again while the run is going
    };
    r.run.Start();
    QCOMPARE(r.window.busyCalls, 1);
    QCOMPARE(r.provider.requests(), 3);
}

void tst_DownloadRun::theRunAsksWithinItsSourcesPlan_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<int>("inFlight");
    QTest::newRow("Tiingo as the settings ask") << Source::Tiingo << 6;
    QTest::newRow("Alpha Vantage's free plan: one") << Source::AlphaVantage << 1;
}

void tst_DownloadRun::theRunAsksWithinItsSourcesPlan()
{
    QFETCH(Source, source);
    Run r;
    r.state.source = source;
    r.state.sAvAPIkey = QStringLiteral("fake-key");
    r.state.iRequestsAtOnceSetting = 6;
    r.run.Start();
    QTEST(r.state.iRequestsAtOnce, "inFlight");
}

void tst_DownloadRun::aChangeDuringTheRunChangesNothing_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("afterRequests");
    QTest::newRow("source, during the download") << QStringLiteral("source") << 1;
    QTest::newRow("source, before the conversion") << QStringLiteral("source") << 3;
    QTest::newRow("mode") << QStringLiteral("mode") << 1;
    QTest::newRow("list") << QStringLiteral("list") << 1;
    QTest::newRow("output format") << QStringLiteral("output format") << 3;
}

// A run writes the same files whatever the window changes while it goes.
void tst_DownloadRun::aChangeDuringTheRunChangesNothing()
{
    QFETCH(QString, change);
    QFETCH(int, afterRequests);
    Run alone;
    alone.run.Start();
    QCOMPARE(alone.run.writtenFiles().size(), 3);

    Run r;
    r.window.onEvents = [&] {
        if (r.provider.requests() >= afterRequests)
            ChangeSelection(r.state, change);
    };
    r.run.Start();
    QCOMPARE(r.provider.requests(), 3);
    QCOMPARE(r.written(), alone.written());
    QCOMPARE(r.state.sMissingQuotes, QString());
}

void tst_DownloadRun::stopDuringTheDownloadSavesNothing()
{
    Run r;
    r.state.bShowNoQuotes = true;
    r.window.onEvents = [&] { r.state.bStop = r.provider.requests() >= 1; };
    r.dialogs.answers.enqueue({2, false});  // "No" to saving what was downloaded
    r.dialogs.answers.enqueue({1, true});   // the "No Data" box, with "Don't ask me again"
    r.run.Start();
    QVERIFY(!r.run.wroteOutput());
    QVERIFY(r.quotes().isEmpty());
    QVERIFY(QDir(r.state.strTempPad).entryList(QDir::Files).isEmpty());
    QCOMPARE(r.dialogs.questions.size(), 2);
    QVERIFY(!r.state.bStop);
    QCOMPARE(r.window.progress, 0);
    // "Don't ask me again" holds for the next run, which Stop ends before anything is downloaded:
    // the "No Data" box does not come again.
    r.run.Start();
    QVERIFY(!r.run.wroteOutput());
    QCOMPARE(r.dialogs.questions.size(), 2);
}

void tst_DownloadRun::progressSaysCodeOfCodes_data()
{
    QTest::addColumn<QString>("taal");
    QTest::addColumn<QString>("first");
    QTest::newRow("English") << QStringLiteral("English") << QStringLiteral("Downloading... 1 of 3  -  Apple,AAPL");
    QTest::newRow("Dutch") << QStringLiteral("Nederlands") << QStringLiteral("Downloaden... 1 van 3  -  Apple,AAPL");
}

// The activity line counts the codes; Stop, with what was downloaded kept, leaves the bar on the
// codes done, not on the conversion's end.
void tst_DownloadRun::progressSaysCodeOfCodes()
{
    QFETCH(QString, taal);
    QFETCH(QString, first);
    Run r;
    r.state.iRequestsAtOnceSetting = 1;  // the codes counted as they are asked, one after another
    ApplyLanguageTexts(r.state, taal);
    r.state.strTaal = taal;
    bool stopped = false;
    r.window.onEvents = [&] {
        if (!stopped && r.state.iTiingoCounter > 0)
            stopped = r.state.bStop = true;  // Stop once the first answer is in
    };
    r.dialogs.answers.enqueue({1, false});  // "Yes" to saving what was downloaded
    r.run.Start();
    QVERIFY(r.run.wroteOutput());
    QCOMPARE(r.window.activities.value(1), first);
    QCOMPARE(r.window.progressMaximum, 4);
    QCOMPARE(r.window.progress, r.state.iTiingoCounter);
}

// The system's signal to stop (as Application::StopSignalled sets it) while the second answer is
// awaited: nobody is asked anything, the answer downloaded is written, the codes not done are
// recorded with the reason, the temporary file goes, the exit code says "some failed", and the
// window closes, without powering the computer off as the run was set to. No run starts after it.
void tst_DownloadRun::stopSignalKeepsWhatWasDownloaded()
{
    Run r;
    FakeDesktop desktop;
    r.state.bShutSystemDown = true;
    r.provider.setFault(QStringLiteral("IBM"), QStringLiteral("slow:10000"));
    QTimer signal;
    QObject::connect(&signal, &QTimer::timeout, &signal, [&] {
        if (r.provider.requests() < 2)
            return;
        r.state.bStopSignalled = r.state.bStop = true;
        signal.stop();
    });
    signal.start(10);
    r.run.Start();
    QCOMPARE(r.dialogs.questions, QStringList());
    QCOMPARE(r.run.writtenFiles().size(), 1);
    QCOMPARE(r.state.outcome.codes, 3);
    QCOMPARE(r.state.outcome.missing.size(), 2);
    for (const MissingCode& code : std::as_const(r.state.outcome.missing))
        QCOMPARE(code.reason, QStringLiteral("not asked: stopped by a signal"));
    QCOMPARE(r.run.exitCode(), 3);
    QVERIFY(QDir(r.state.strTempPad).entryList(QDir::Files).isEmpty());
    QCOMPARE(r.window.closes, 1);
    QCOMPARE(desktop.actions, QStringList());
    const int requests = r.provider.requests();
    r.window.onEvents = nullptr;
    r.run.Start();
    QCOMPARE(r.provider.requests(), requests);
}

void tst_DownloadRun::closingDuringARunAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("the default, No: the run goes on") << false;
    QTest::newRow("Yes: the run stops") << true;
}

// Closing the window while a run downloads asks first, default No; idle, it just closes.
void tst_DownloadRun::closingDuringARunAsksFirst()
{
    QFETCH(bool, yes);
    Run r;
    r.state.iRequestsAtOnceSetting = 1;  // the question comes while the first of one request at a time is under way
    QVERIFY(r.run.MayClose());
    QVERIFY(r.dialogs.questions.isEmpty());
    bool mayClose = !yes;
    r.window.onEvents = [&] {
        if (r.provider.requests() != 1 || !r.dialogs.questions.isEmpty())
            return;
        if (yes) {
            r.dialogs.answers.enqueue({1, false});
            r.dialogs.answers.enqueue({2, false});  // then "No" to saving what was downloaded
        }
        mayClose = r.run.MayClose();
    };
    r.run.Start();
    QCOMPARE(mayClose, yes);
    QCOMPARE(r.dialogs.questions.first(), QStringLiteral("A download is running. Stop it and close Pricegleaner?"));
    QCOMPARE(r.provider.requests() < 3, yes);  // a stopped run asks for no more codes
    QCOMPARE(r.run.wroteOutput(), !yes);
}

void tst_DownloadRun::scheduleWindow_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("autoStart");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<int>("windows");
    QTest::newRow("activated or skipped") << true << false << false << 1;
    QTest::newRow("stopped") << true << false << true << 1;
    QTest::newRow("not ticked") << false << false << false << 0;
    QTest::newRow("automatic start") << true << true << false << 0;
}

void tst_DownloadRun::scheduleWindow()
{
    QFETCH(bool, ticked);
    QFETCH(bool, autoStart);
    QFETCH(bool, stop);
    QFETCH(int, windows);
    Run r;
    r.window.scheduleTicked = ticked;
    r.state.bAutoStart = autoStart;
    r.window.onSchedule = [&] {
        // What the window's Stop leaves behind.
        r.state.bStop = r.state.bSchudeledStop = stop;
    };
    r.run.Start();
    QCOMPARE(r.window.scheduleWindows, windows);
    QCOMPARE(r.provider.requests(), stop ? 0 : 3);
    QCOMPARE(r.run.writtenFiles().size(), stop ? 0 : 3);
    QCOMPARE(r.dialogs.notifications, stop ? QStringList{QStringLiteral("Nothing downloaded.")} : QStringList{});
    QCOMPARE(r.window.busyCalls, stop ? 0 : 1);
    QVERIFY(!r.state.bStop);
}

void tst_DownloadRun::endOfRun_data()
{
    QTest::addColumn<bool>("exit");
    QTest::addColumn<bool>("shutDown");
    QTest::addColumn<bool>("privilege");
    QTest::addColumn<bool>("powerOffWorks");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<int>("closes");
    QTest::newRow("nothing asked") << false << false << true << true << QStringList() << 0;
    QTest::newRow("close after downloading") << true << false << true << true << QStringList() << 1;
    QTest::newRow("shut down") << false << true << true << true << QStringList() << 1;
    QTest::newRow("no right to power off")
        << false << true << false << true << QStringList{QStringLiteral("Insufficient rights to shut down system.")}
        << 1;
    QTest::newRow("power-off refused") << false << true << true << false
                                       << QStringList{QStringLiteral("Error in ExitWindowsEx.")} << 1;
}

void tst_DownloadRun::endOfRun()
{
    QFETCH(bool, exit);
    QFETCH(bool, shutDown);
    QFETCH(bool, privilege);
    QFETCH(bool, powerOffWorks);
    QFETCH(QStringList, notices);
    QFETCH(int, closes);
    Run r;
    FakeDesktop desktop;
    desktop.privilege = privilege;
    desktop.powerOffWorks = powerOffWorks;
    r.state.bExitPricegleaner = exit;
    r.state.bShutSystemDown = shutDown;
    desktop.owners = {{42, desktop.self.uid}};
    DesktopWindow other;
    other.id = 7;
    other.visible = true;
    other.pid = 42;
    desktop.windows = {other};
    r.run.Start();
    QCOMPARE(r.run.writtenFiles().size(), 3);
    QCOMPARE(r.dialogs.notifications, notices);
    QCOMPARE(r.window.closes, closes);
    const bool poweredOff = shutDown && privilege;
    QCOMPARE(desktop.actions.contains(QStringLiteral("power off")), poweredOff);
    QCOMPARE(desktop.actions.contains(QStringLiteral("SIGTERM 42")), poweredOff);
}

void tst_DownloadRun::oneNoticeEndsTheRun_data()
{
    QTest::addColumn<bool>("showNotices");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("notice");  // its start; empty for none
    QTest::newRow("all well") << true << QString() << QStringLiteral("3 code(s) asked, 3 file(s) written in ");
    QTest::newRow("all well, notices off") << false << QString() << QString();
    QTest::newRow("one failed") << false << QStringLiteral("reset")
                                << QStringLiteral("3 code(s) asked, 2 file(s) written in ");
    QTest::newRow("one failed, notices on")
        << true << QStringLiteral("reset") << QStringLiteral("3 code(s) asked, 2 file(s) written in ");
}

// The end of a run is one notice, the summary, with the folder of the files.
void tst_DownloadRun::oneNoticeEndsTheRun()
{
    QFETCH(bool, showNotices);
    QFETCH(QString, fault);
    QFETCH(QString, notice);
    Run r;
    r.state.bShowNotif = showNotices;
    if (!fault.isEmpty())
        r.provider.setFault(QStringLiteral("IBM"), fault);
    r.run.Start();
    // The error log's own notice (a reset connection is an error), and the one that the mail to
    // support found no mail program, are not about the run's end.
    QStringList ends = r.dialogs.notifications;
    ends.removeAll(ErrorWrittenText(r.state));
    ends.removeIf([&r](const QString& shown) { return shown.startsWith(r.state.text(TextId::NoProgramOpens)); });
    QCOMPARE(ends.size(), notice.isEmpty() ? 0 : 1);
    if (!notice.isEmpty())
        QVERIFY2(ends.first().startsWith(notice + r.state.strOpslagPad), qPrintable(ends.first()));
}

// Alpha Vantage refuses a key in a JSON notice of several lines: the summary gives its message.
void tst_DownloadRun::refusedKeyIsReadableInTheSummary()
{
    Run r;
    qputenv("PRICEGLEANER_ENDPOINT_ALPHAVANTAGE",
            QByteArray("http://127.0.0.1:") + QByteArray::number(r.provider.serverPorts().value(0)));
    r.state.source = Source::AlphaVantage;
    r.state.sAvAPIkey = QStringLiteral("wrong-key");
    r.run.Start();
    qunsetenv("PRICEGLEANER_ENDPOINT_ALPHAVANTAGE");
    const QString summary = r.dialogs.notifications.value(r.dialogs.notifications.size() - 1);
    QVERIFY2(summary.contains(QStringLiteral("3 code(s) failed: the parameter apikey is invalid or missing.")),
             qPrintable(summary));
    QVERIFY2(!summary.contains(QStringLiteral(": { (")), qPrintable(summary));
}

void tst_DownloadRun::unattendedRunWaitsForNobody_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("shutDown");
    QTest::addColumn<bool>("unattended");
    QTest::newRow("schedule, close after") << QStringLiteral("schedule") << false << true;
    QTest::newRow("automatic start, close after") << QStringLiteral("automatic") << false << true;
    QTest::newRow("schedule, shut down") << QStringLiteral("schedule") << true << true;
    QTest::newRow("Go, with auto-start on") << QStringLiteral("Go") << false << false;
}

// A run started by the schedule or the automatic start, with a failed code: no box waits for a
// click, the summary and the other notices are in the run's log, and the program closes (or the
// computer shuts down) by itself. Go clicked by hand keeps its notices, whatever the settings.
void tst_DownloadRun::unattendedRunWaitsForNobody()
{
    QFETCH(QString, start);
    QFETCH(bool, shutDown);
    QFETCH(bool, unattended);
    Run r;
    FakeDesktop desktop;
    r.provider.setFault(QStringLiteral("IBM"), QStringLiteral("reset"));
    r.state.bShowNotif = r.state.bShowNoQuotes = true;
    r.window.scheduleTicked = start == QStringLiteral("schedule");
    r.state.bAutoStart = start != QStringLiteral("schedule");
    r.state.bExitPricegleaner = !shutDown;
    r.state.bShutSystemDown = shutDown;
    if (start == QStringLiteral("automatic"))
        r.run.WaitForDownload();
    else
        r.run.Start();
    QCOMPARE(r.run.writtenFiles().size(), 2);
    QCOMPARE(r.dialogs.notifications.isEmpty(), unattended);
    // By hand the error log asks whether to mail the error.
    QCOMPARE(r.dialogs.questions.isEmpty(), unattended);
    QCOMPARE(r.window.closes, 1);
    QCOMPARE(desktop.actions.contains(QStringLiteral("power off")), shutDown);
    const QString log = QString::fromUtf8(r.home.read(QStringLiteral("Documents/Pricegleaner-Run.log")));
    QCOMPARE(log.contains(QStringLiteral("3 code(s) asked, 2 file(s) written in ")), unattended);
    QCOMPARE(log.contains(QStringLiteral("1 code(s) failed: ")), unattended);
    QCOMPARE(&dialogs(), &r.dialogs);  // the window's dialogs are back after the run
}

// An answer that echoes its request carries the key; the raw copy in the output folder must not.
void tst_DownloadRun::rawCopyMasksTheKey()
{
    Run r;
    r.home.write(QStringLiteral("tmp/download.csv"),
                 "Apple,AAPL,date,close\r\n2024-01-02,185.64\r\n"
                 "request: https://api.tiingo.com/tiingo/daily/AAPL/prices?token=fake-key\r\n"
                 "echo of the key alone: fake-key\r\n");
    SaveRawDataToOpslagPad(r.state, r.home.path(QStringLiteral("tmp/download.csv")));
    const QByteArray raw = r.home.read(QStringLiteral("quotes/download.csv"));
    QVERIFY(raw.contains("2024-01-02,185.64"));
    QVERIFY(raw.contains("token=********"));
    QVERIFY(!raw.contains("fake-key"));
}

// What killed runs left more than a day ago goes at the start of a run: only the program's own
// temporary names, only in its temporary and storage folders; younger ones may be another
// instance's, at work now.
void tst_DownloadRun::oldLeftoversAreRemoved()
{
    Run r;
    const QDateTime twoDaysAgo = QDateTime::currentDateTime().addDays(-2);
    const QStringList old = {QStringLiteral("tmp/20240101_10;00;00.csv"), QStringLiteral("tmp/notes.csv"),
                             QStringLiteral("quotes/AAPL.csv.1k2j3h.pgpart"), QStringLiteral("quotes/AAPL.csv.bak"),
                             QStringLiteral("elsewhere/IBM.csv.1k2j3h.pgpart")};
    for (const QString& name : old) {
        r.home.write(name, "leftover");
        QFile file(r.home.path(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(twoDaysAgo, QFileDevice::FileModificationTime));
    }
    r.home.write(QStringLiteral("tmp/20240131_17;59;00.csv"), "another instance at work");
    r.home.write(QStringLiteral("quotes/MSFT.csv.9z9z9z.pgpart"), "another instance at work");
    r.run.Start();
    QCOMPARE(r.run.writtenFiles().size(), 3);
    QVERIFY(!QFile::exists(r.home.path(old[0])));
    QVERIFY(QFile::exists(r.home.path(old[1])));
    QVERIFY(!QFile::exists(r.home.path(old[2])));
    QVERIFY(QFile::exists(r.home.path(old[3])));
    QVERIFY(QFile::exists(r.home.path(old[4])));
    QVERIFY(QFile::exists(r.home.path(QStringLiteral("tmp/20240131_17;59;00.csv"))));
    QVERIFY(QFile::exists(r.home.path(QStringLiteral("quotes/MSFT.csv.9z9z9z.pgpart"))));
}

namespace {
// A run of four codes that end in four ways: AAPL written, IBM failed (an error text), MSFT no
// quotes (the source's empty answer for the range), "A/B" not asked (it would change the request's path).
void FourOutcomes(Run& r)
{
    r.state.strAlleCodes = QStringLiteral("AAPL,Apple\r\nIBM,IBM\r\nMSFT,Microsoft\r\nA/B,Slashed");
    r.state.aCodes = r.state.cboFondsItems = r.state.strAlleCodes.split(QStringLiteral("\r\n"));
    r.provider.setFault(QStringLiteral("IBM"), QStringLiteral("errortext"));
    r.provider.setFault(QStringLiteral("MSFT"), QStringLiteral("empty"));
    r.run.Start();
}

QMap<QString, ReportRow> ByCode(const QList<ReportRow>& rows)
{
    QMap<QString, ReportRow> byCode;
    for (const ReportRow& row : rows)
        byCode.insert(row.code, row);
    return byCode;
}
}  // namespace

// Every code of the run has its row in the report, and in the report file, with its outcome and
// reason; the written one with its lines, days and file.
void tst_DownloadRun::reportNamesEveryCodesOutcome()
{
    Run r;
    FourOutcomes(r);
    const QList<ReportRow> report =
        ReadReportCsv(QString::fromUtf8(r.home.read(QStringLiteral("Documents/Pricegleaner-Report.csv"))));
    QCOMPARE(report, r.run.report());
    QCOMPARE(report.size(), 4);
    const QMap<QString, ReportRow> rows = ByCode(report);
    const ReportRow aapl = rows.value(QStringLiteral("AAPL"));
    QCOMPARE(aapl.outcome, CodeOutcome::Written);
    QVERIFY(aapl.lines > 5);
    QVERIFY(aapl.first >= QDate(2024, 1, 2) && aapl.last <= QDate(2024, 1, 31) && aapl.first < aapl.last);
    QCOMPARE(aapl.file, r.state.strOpslagPad + QStringLiteral("AAPL.csv"));
    QCOMPARE(rows.value(QStringLiteral("IBM")).outcome, CodeOutcome::Failed);
    QCOMPARE(rows.value(QStringLiteral("IBM")).reason,
             QStringLiteral("Error: the service could not handle this request"));
    QCOMPARE(rows.value(QStringLiteral("MSFT")).outcome, CodeOutcome::NoQuotes);
    QCOMPARE(rows.value(QStringLiteral("MSFT")).reason, r.state.text(TextId::NoDataForTicker));
    QCOMPARE(rows.value(QStringLiteral("A/B")).outcome, CodeOutcome::NotAsked);
    QCOMPARE(rows.value(QStringLiteral("A/B")).reason, QStringLiteral("not asked: code not valid"));
    // The file as scripts read it: English outcome words, whatever the language.
    const QByteArray csv = r.home.read(QStringLiteral("Documents/Pricegleaner-Report.csv"));
    QVERIFY(csv.startsWith("Code,Name,Outcome,Reason,Lines,First,Last,File\r\n"));
    for (const char* row : {"\r\nIBM,IBM,failed,Error: the service could not handle this request,,,,\r\n",
                            "\r\nA/B,Slashed,not asked,not asked: code not valid,,,,\r\n", ",no quotes,"})
        QVERIFY2(csv.contains(row), row);
}

// "Ask the failed codes again" asks the failed code and the one not asked, nothing else (the one
// that cannot be asked is not sent, the one without quotes in the range not asked again); the
// retried code's new row takes its place in the report.
void tst_DownloadRun::retryAsksTheFailedCodesAlone()
{
    Run r;
    FourOutcomes(r);
    const int before = r.provider.requests();
    r.provider.setFault(QStringLiteral("IBM"), QString());
    r.run.Retry();
    QCOMPARE(r.provider.requests() - before, 1);
    QVERIFY2(r.provider.lastTarget().contains("/IBM/"), r.provider.lastTarget().constData());
    const QList<ReportRow> report = r.run.report();
    QCOMPARE(report.size(), 4);
    const QMap<QString, ReportRow> rows = ByCode(report);
    QCOMPARE(rows.value(QStringLiteral("IBM")).outcome, CodeOutcome::Written);
    QCOMPARE(rows.value(QStringLiteral("AAPL")).outcome, CodeOutcome::Written);
    QCOMPARE(rows.value(QStringLiteral("MSFT")).outcome, CodeOutcome::NoQuotes);
    QCOMPARE(rows.value(QStringLiteral("A/B")).outcome, CodeOutcome::NotAsked);
    QVERIFY(QFile::exists(r.state.strOpslagPad + QStringLiteral("IBM.csv")));
    QCOMPARE(ReadReportCsv(QString::fromUtf8(r.home.read(QStringLiteral("Documents/Pricegleaner-Report.csv")))),
             report);
    // The window's selection is the list again.
    QCOMPARE(r.state.cboFondsItems.size(), 4);
}

void tst_DownloadRun::retryThatAsksNothing_data()
{
    QTest::addColumn<bool>("failure");
    QTest::addColumn<bool>("fileOfEveryCode");
    QTest::addColumn<int>("notice");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("nothing failed") << false << false << int(TextId::NothingToAskAgain) << 0;
    // Asking again would replace the file of every code by one of the codes asked again.
    QTest::newRow("every code in one file") << true << true << int(TextId::RetryNeedsFilePerStock) << 1;
}

// A retry that has nothing to ask, or may not ask: no request, a notice that says why, the report
// as it was.
void tst_DownloadRun::retryThatAsksNothing()
{
    QFETCH(bool, failure);
    QFETCH(bool, fileOfEveryCode);
    QFETCH(int, notice);
    QFETCH(int, exitCode);
    Run r;
    if (failure)
        r.provider.setFault(QStringLiteral("IBM"), QStringLiteral("errortext"));
    r.state.bOneFilePerStock = !fileOfEveryCode;
    r.state.bAllInOne = fileOfEveryCode;
    r.run.Start();
    const QByteArray report = r.home.read(QStringLiteral("Documents/Pricegleaner-Report.csv"));
    QVERIFY(report.contains(failure ? ",failed," : ",written,"));
    const int before = r.provider.requests();
    r.run.Retry();
    QCOMPARE(r.provider.requests(), before);
    QVERIFY(r.dialogs.notifications.contains(r.state.text(TextId(notice))));
    QCOMPARE(r.run.exitCode(), exitCode);
    QCOMPARE(r.home.read(QStringLiteral("Documents/Pricegleaner-Report.csv")), report);
}

QTEST_GUILESS_MAIN(tst_DownloadRun)
#include "tst_downloadrun.moc"
