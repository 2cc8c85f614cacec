#include "gui/MainWindowRun.h"
#include "gui/QtDialogs.h"
#include "gui/frmEditList.h"
#include "gui/frmMsgBox.h"
#include "gui/frmPricegleaner.h"
#include "gui/frmSchedule.h"
#include "gui/frmSettings.h"
#include "state/AppState.h"
#include "state/Version.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHome.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {
// Runs `act` on the modal dialog as soon as it is shown (the dialogs let events run before).
void WhenModalShows(std::function<void(QWidget*)> act, int triesLeft = 200)
{
    QTimer::singleShot(10, qApp, [act, triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal)
            act(modal);
        else if (triesLeft > 0)
            WhenModalShows(act, triesLeft - 1);
        else
            qFatal("no modal dialog was shown");
    });
}

struct MainWindow {
    TestHome home;
    AppState state;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    frmPricegleaner window{state, home.folders};
    QList<bool> settingsOpened;  // for each time the settings window was asked for: on its Accounts page

    MainWindow()
    {
        window.settingsWindowOpener = [this](bool accountsPage) { settingsOpened.append(accountsPage); };
    }

    // Loaded and shown with Tiingo where nobody listens: a run keeps retrying, with pauses in which
    // events run.
    bool ShownWithUnreachableSource()
    {
        qputenv("PRICEGLEANER_ENDPOINT_TIINGO", "http://127.0.0.1:9");
        home.write(QStringLiteral("quotes/.keep"), {});
        home.write(QStringLiteral("config/Pricegleaner/settings.ini"),
                   ("OpslagPad=" + home.path(QStringLiteral("quotes/")).toUtf8()
                    + "\r\nTiingo API key=t-key\r\nDlSource=Tiingo\r\n"));
        if (!window.Form_Load())
            return false;
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};
}  // namespace

class tst_Gui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mainWindowInBothLanguages();
    void sourcesFollowKeys();
    void helpKeyAndExit();
    void buttonMnemonicsInBothLanguages();
    void enterAndMnemonicStartTheDownload();
    void goWithoutAnyAccount();
    void scheduleStoppedDuringTheCountdown();
    void escapeDuringARunAsksFirst();
    void selectionIsLockedDuringARun();
    void shutdownCountdownCanBeCancelled();
    void selectionOpenWhileWaitingForTheAutomaticStart();
    void stopSignalWithoutARunClosesAsExitDoes();
    void stopSignalDuringARunStopsWithoutAQuestion();
    void newUserEntersAKey();
    void settingsCancelChangesNothing();
    void settingsWindowLanguageAndHelp();
    void requestsAtOnceInTheSettingsWindow();
    void changedHistoryAndFailedQuotesInTheSettingsWindow();
    void webAndMailLinks();
    void notificationBox();
    void summaryOpensTheFolder_data();
    void summaryOpensTheFolder();
    void noticeBelongsToTheActiveWindow();
    void messageBoxButtons();
    void questionBoxAnswersTheFocusedButton_data();
    void questionBoxAnswersTheFocusedButton();
    void messageBoxWrapsLongCaptions();
};

void tst_Gui::mainWindowInBothLanguages()
{
    MainWindow m;
    QVERIFY(m.window.Form_Load());
    QCOMPARE(m.window.windowTitle(), QStringLiteral("Pricegleaner 4.2.2 "));
    QCOMPARE(m.window.optHist->text(), QStringLiteral("&Historical quotes"));
    QCOMPARE(m.window.optCompleet->text(), QStringLiteral("&Complete list"));
    QCOMPARE(m.window.cmdGO->toolTip(), QStringLiteral("Start downloading of quotes"));
    QVERIFY(m.window.optHist->isChecked() && m.window.optCompleet->isChecked());
    QVERIFY(m.window.SourceOption(Source::MarketWatch)->isHidden()
            && !m.window.SourceOption(Source::MarketWatch)->isEnabled());
    QVERIFY(m.window.cmdStop->isHidden());

    m.window.SetLanguage(QStringLiteral("Nederlands"));
    QCOMPARE(m.window.optHist->text(), QStringLiteral("&Historische koersen"));
    QCOMPARE(m.window.optFonds->text(), QStringLiteral("&Individueel fonds"));
    QCOMPARE(m.window.cmdExit->toolTip(), QStringLiteral("Afsluiten"));
    QCOMPARE(m.state.text(TextId::Yes), QStringLiteral("Ja"));
}

void tst_Gui::sourcesFollowKeys()
{
    MainWindow m;
    m.home.write(QStringLiteral("config/Pricegleaner/settings.ini"),
                 "OpslagPad=/q/\r\nMarket Data API key=md-key\r\nDlSource=MarketData\r\nMarket Data Credits=87\r\n");
    QVERIFY(m.window.Form_Load());
    QVERIFY(m.window.SourceOption(Source::MarketData)->isChecked()
            && m.window.SourceOption(Source::MarketData)->isEnabled());
    QVERIFY(!m.window.SourceOption(Source::Tiingo)->isEnabled());
    QCOMPARE(m.window.lblMsgRemaining->text(), QStringLiteral("(Credits remaining: 87)"));
    QVERIFY(m.state.source == Source::MarketData && m.state.bAnyApiKey);
    // The mode boxes exclude each other.
    m.window.optVandaag->click();
    QVERIFY(m.state.bVandaag && !m.state.bHist && !m.window.optHist->isChecked());
    QVERIFY(!m.window.picHistDateSelection->isEnabled());
}

void tst_Gui::helpKeyAndExit()
{
    MainWindow m;
    m.home.write(QStringLiteral("program/help/English/10.html"), "<p>main</p>");
    m.home.write(QStringLiteral("program/help/English/100.html"), "<p>schedule</p>");
    QVERIFY(m.window.Form_Load());
    m.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m.window));
    QTest::keyClick(&m.window, Qt::Key_F1);
    m.window.chkSchedule->setChecked(true);
    m.window.cmdHelp->click();
    QCOMPARE(m.shell.opened.size(), 2);
    QVERIFY(m.shell.opened[0].toLocalFile().endsWith(QStringLiteral("/help/English/10.html")));
    QVERIFY(m.shell.opened[1].toLocalFile().endsWith(QStringLiteral("/help/English/100.html")));

    // Escape on the idle window (once too often after closing another window) does nothing;
    // Exit closes.
    QTest::keyClick(&m.window, Qt::Key_Escape);
    QVERIFY(m.window.isVisible());
    QVERIFY(!m.state.bStop);
    m.window.cmdExit->click();
    QVERIFY(!m.window.isVisible());
    QVERIFY(m.state.bStop);
}

// Every button of the main window has a mnemonic of its own, in both languages; the tool tips show
// the captions without the "&".
void tst_Gui::buttonMnemonicsInBothLanguages()
{
    MainWindow m;
    QVERIFY(m.window.Form_Load());
    for (const QString& taal : {QStringLiteral("English"), QStringLiteral("Nederlands")}) {
        m.window.SetLanguage(taal);
        QMap<QKeySequence, QString> taken;
        for (const QAbstractButton* button : m.window.findChildren<QAbstractButton*>()) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
            if (mnemonic.isEmpty())
                continue;
            QVERIFY2(!taken.contains(mnemonic), qPrintable(taal + QStringLiteral(": ") + button->text()
                                                           + QStringLiteral(" and ") + taken.value(mnemonic)));
            taken.insert(mnemonic, button->text());
        }
        for (const QPushButton* button : {m.window.cmdGO, m.window.cmdSettings, m.window.cmdEditList, m.window.cmdHelp,
                                          m.window.cmdExit, m.window.cmdStop}) {
            QVERIFY2(!QKeySequence::mnemonic(button->text()).isEmpty(),
                     qPrintable(taal + QStringLiteral(": ") + button->text()));
            QVERIFY(!button->toolTip().contains(u'&'));
        }
    }
    QCOMPARE(m.window.cmdSettings->toolTip(), QStringLiteral("Instellingen"));
}

// Enter starts the download from a control that does nothing with it, and so does the Download
// button's mnemonic; on a focused button Enter presses that button.
void tst_Gui::enterAndMnemonicStartTheDownload()
{
    MainWindow m;
    m.home.write(QStringLiteral("program/help/English/10.html"), "<p>main</p>");
    QVERIFY(m.window.Form_Load());
    m.window.show();
    m.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m.window));
    QSignalSpy go(m.window.cmdGO, &QPushButton::clicked);

    // A mnemonic presses its button the way a click looks: a moment later.
    QTest::keyClick(&m.window, Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(go.size(), 1);

    m.window.optHist->setFocus();
    QTest::keyClick(m.window.optHist, Qt::Key_Return);
    QCOMPARE(go.size(), 2);
    m.window.cboDownloadList->setFocus();
    QTest::keyClick(m.window.cboDownloadList, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(go.size(), 3);

    m.window.cmdHelp->setFocus();
    QTest::keyClick(m.window.cmdHelp, Qt::Key_Return);
    QCOMPARE(go.size(), 3);
    QCOMPARE(m.shell.opened.size(), 1);
    QVERIFY(m.window.isVisible());
}

void tst_Gui::goWithoutAnyAccount()
{
    MainWindow m;
    QVERIFY(m.window.Form_Load());
    QVERIFY(m.window.cmdGO->isEnabled());
    m.window.cmdGO->click();
    QCOMPARE(m.dialogs.questions, QStringList{m.state.text(TextId::NoAccount) + QStringLiteral("\r\n")
                                              + m.state.text(TextId::NoAccountEnd)});
    // The first start opened no settings window; Go opens it on Accounts.
    QCOMPARE(m.settingsOpened, (QList<bool>{true}));
    // The real window opens on its Accounts page.
    m.window.settingsWindowOpener = nullptr;
    WhenModalShows([](QWidget* modal) {
        auto* settings = qobject_cast<frmSettings*>(modal);
        QVERIFY(settings);
        QCOMPARE(settings->form().HelpContext(), 60);
        settings->cmdCancel->click();
    });
    m.window.cmdGO->click();
    // Nothing was started: the window is idle and nothing was downloaded.
    QVERIFY(!m.window.cmdGO->isHidden() && m.window.cmdStop->isHidden());
    QCOMPARE(m.state.outcome.codes, 0);
}

namespace {
QByteArray SettingsFile(const MainWindow& m)
{
    return m.home.read(QStringLiteral("config/Pricegleaner/settings.ini"));
}

// Opens the real settings window from the Settings button and lets `act` work on it.
void InSettingsWindow(MainWindow& m, std::function<void(frmSettings&)> act)
{
    m.window.settingsWindowOpener = nullptr;
    WhenModalShows([act](QWidget* modal) {
        auto* settings = qobject_cast<frmSettings*>(modal);
        QVERIFY(settings);
        act(*settings);
        if (settings->isVisible())
            settings->cmdCancel->click();
    });
    m.window.cmdSettings->click();
}
}  // namespace

void tst_Gui::scheduleStoppedDuringTheCountdown()
{
    MainWindow m;
    m.home.write(QStringLiteral("config/Pricegleaner/settings.ini"),
                 "OpslagPad=/nonexistent/\r\nTiingo API key=t-key\r\nDlSource=Tiingo\r\nFixed download time=True\r\n"
                 "Fixed time=22,45\r\n");
    QVERIFY(m.window.Form_Load());
    QVERIFY(m.window.chkSchedule->isEnabled() && m.window.chkSchedule->isChecked());
    const qsizetype startupNotices = m.dialogs.notifications.size();
    bool shown = false;
    WhenModalShows([&](QWidget* modal) {
        auto* schedule = qobject_cast<frmSchedule*>(modal);
        QVERIFY(schedule);
        shown = true;
        QCOMPARE(schedule->txtStartUur->text(), QStringLiteral("22"));
        schedule->optWait->click();
        schedule->txtMinuut->setText(QStringLiteral("1"));
        QTimer::singleShot(1200, schedule, [schedule] { schedule->cmdStop->click(); });
        schedule->cmdActivate->click();
    });
    m.window.cmdGO->click();
    QVERIFY(shown);
    // Nothing downloaded (the missing storage folder was never even looked at), Schedule unticked.
    QVERIFY(!m.window.chkSchedule->isChecked());
    QCOMPARE(m.dialogs.notifications.mid(startupNotices), QStringList{QStringLiteral("Nothing downloaded.")});
    QVERIFY(!m.window.cmdGO->isHidden() && m.window.cmdStop->isHidden());
}

// Escape during a download asks before it closes anything: No (the default) goes on, Yes stops the
// run and closes the window.
void tst_Gui::escapeDuringARunAsksFirst()
{
    MainWindow m;
    QVERIFY(m.ShownWithUnreachableSource());
    const QString question = QStringLiteral("A download is running. Stop it and close Pricegleaner?");
    bool visibleAfterNo = false;
    QTimer::singleShot(300, &m.window, [&] {
        QTest::keyClick(&m.window, Qt::Key_Escape);  // the queue is empty: the default answer, No
        visibleAfterNo = m.window.isVisible() && !m.window.cmdStop->isHidden();
        m.dialogs.answers.enqueue({1, false});
        m.dialogs.answers.enqueue({2, false});  // then "No" to saving what was downloaded
        QTimer::singleShot(300, &m.window, [&] { QTest::keyClick(&m.window, Qt::Key_Escape); });
    });
    QElapsedTimer clock;
    clock.start();
    m.window.cmdGO->click();
    QVERIFY(visibleAfterNo);
    QCOMPARE(m.dialogs.questions.count(question), 2);
    QVERIFY(!m.window.isVisible());
    QVERIFY2(clock.elapsed() < 5000, "the run did not stop when asked");
    qunsetenv("PRICEGLEANER_ENDPOINT_TIINGO");
}

// Source, list, dates, modes, Settings and the list editor cannot be used while a run goes, not
// even after Stop while it winds down; afterwards each is as it was.
void tst_Gui::selectionIsLockedDuringARun()
{
    MainWindow m;
    QVERIFY(m.ShownWithUnreachableSource());
    QWidget* editor = m.window.OpenEditList();
    const QList<QWidget*> selection{m.window.SourceOption(Source::Tiingo),
                                    m.window.cboDownloadList,
                                    m.window.optVandaag,
                                    m.window.cboJaarStart,
                                    m.window.cmdSettings,
                                    m.window.cmdEditList,
                                    editor};
    QList<bool> duringRun;
    QList<bool> afterStop;
    QTimer::singleShot(300, &m.window, [&] {
        for (QWidget* control : selection)
            duringRun.append(control->isEnabled());
        QTest::mouseClick(m.window.optVandaag, Qt::LeftButton);
        m.dialogs.answers.enqueue({2, false});  // "No" to saving what was downloaded
        m.dialogs.answers.enqueue({1, false});
        m.window.cmdStop->click();
        for (QWidget* control : selection)
            afterStop.append(control->isEnabled());
    });
    m.window.cmdGO->click();
    QCOMPARE(duringRun, QList<bool>(selection.size(), false));
    QCOMPARE(afterStop, QList<bool>(selection.size(), false));
    QVERIFY(!m.state.bVandaag && m.window.optHist->isChecked());
    for (QWidget* control : selection)
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    // A source without a key stays disabled.
    QVERIFY(!m.window.SourceOption(Source::EodHd)->isEnabled());
    qunsetenv("PRICEGLEANER_ENDPOINT_TIINGO");
}

// Waiting for the time of the automatic start is not a run yet: the selection can still be changed.
void tst_Gui::selectionOpenWhileWaitingForTheAutomaticStart()
{
    MainWindow m;
    m.home.write(QStringLiteral("quotes/.keep"), {});
    m.home.write(QStringLiteral("config/Pricegleaner/settings.ini"),
                 "OpslagPad=" + m.home.path(QStringLiteral("quotes/")).toUtf8()
                     + "\r\nTiingo API key=t-key\r\nDlSource=Tiingo\r\nAuto start=True\r\n");
    bool waiting = false;
    bool selectionOpen = false;
    // The countdown starts as soon as the window has loaded and events run.
    QTimer::singleShot(300, &m.window, [&] {
        waiting = !m.window.cmdStop->isHidden();
        selectionOpen = m.window.cboDownloadList->isEnabled() && m.window.cmdSettings->isEnabled();
        m.window.cmdStop->click();
    });
    QVERIFY(m.window.Form_Load());
    m.window.show();
    QTRY_VERIFY(waiting);
    QVERIFY(selectionOpen);
    QTRY_VERIFY(m.window.cmdStop->isHidden());
}

// Before the computer is shut down after a run, a minute counts down; Cancel keeps it running.
void tst_Gui::shutdownCountdownCanBeCancelled()
{
    MainWindow m;
    QVERIFY(m.window.Form_Load());
    MainWindowRun view(m.window, m.state);
    QString label;
    WhenModalShows([&](QWidget* modal) {
        label = modal->findChild<QLabel*>()->text();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QVERIFY(!view.CountDownToShutdown());
    QCOMPARE(label, QStringLiteral("The computer shuts down in 60 seconds."));
}

// The system's signal to stop with no run going: the window closes as on Exit, settings saved.
void tst_Gui::stopSignalWithoutARunClosesAsExitDoes()
{
    MainWindow m;
    m.home.write(QStringLiteral("config/Pricegleaner/settings.ini"),
                 "OpslagPad=/nonexistent/\r\nTiingo API key=t-key\r\nDlSource=Tiingo\r\n");
    QVERIFY(m.window.Form_Load());
    m.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m.window));
    QVERIFY(!m.home.read(QStringLiteral("config/Pricegleaner/settings.ini")).contains("WindowX-pos="));
    m.window.StopSignalled();
    QVERIFY(!m.window.isVisible());
    QVERIFY(m.home.read(QStringLiteral("config/Pricegleaner/settings.ini")).contains("WindowX-pos="));
    QVERIFY(m.dialogs.questions.isEmpty());
}

// During a download the signal is a Stop that asks nobody anything (not whether to keep what was
// downloaded, not whether to close): a box open at the time closes as on its close box, none
// opens after it, and once the run has wound down the window closes.
void tst_Gui::stopSignalDuringARunStopsWithoutAQuestion()
{
    MainWindow m;
    QVERIFY(m.ShownWithUnreachableSource());
    bool busyWhenSignalled = false;
    qsizetype shownBefore = 0;
    int boxAnswer = -1;
    QTimer::singleShot(300, &m.window, [&] {
        busyWhenSignalled = !m.window.cmdStop->isHidden();
        shownBefore = m.dialogs.notifications.size() + m.dialogs.questions.size();
        // A box of the run that nobody answers; it gives up by itself after a while.
        QDialog box(&m.window);
        QTimer::singleShot(10000, &box, &QDialog::accept);
        WhenModalShows([&](QWidget*) { m.window.StopSignalled(); });
        boxAnswer = box.exec();
    });
    QElapsedTimer clock;
    clock.start();
    m.window.cmdGO->click();
    QVERIFY(busyWhenSignalled);
    QCOMPARE(boxAnswer, int(QDialog::Rejected));
    QVERIFY2(clock.elapsed() < 5000, "the run did not stop when signalled");
    // No box after the signal (the run's notices went to standard error), the window closed.
    QCOMPARE(m.dialogs.notifications.size() + m.dialogs.questions.size(), shownBefore);
    QVERIFY(!m.window.isVisible());
    QVERIFY(m.home.read(QStringLiteral("config/Pricegleaner/settings.ini")).contains("WindowX-pos="));
    // Closed for good: Go in the closing window starts nothing.
    m.window.cmdGO->click();
    QVERIFY(m.window.cmdStop->isHidden());
    qunsetenv("PRICEGLEANER_ENDPOINT_TIINGO");
}

void tst_Gui::newUserEntersAKey()
{
    MainWindow m;
    QVERIFY(m.window.Form_Load());
    QVERIFY(m.window.cmdSettings->isEnabled());
    QVERIFY(!m.window.SourceOption(Source::Tiingo)->isEnabled());
    InSettingsWindow(m, [](frmSettings& settings) {
        settings.cmdAccounts->click();
        auto* key = settings.findChild<QLineEdit*>(QStringLiteral("txtAPIkey_tiingo"));
        QCOMPARE(key->echoMode(), QLineEdit::Password);
        QTest::keyClicks(key, QStringLiteral("my-tiingo-key"));
        settings.findChild<QToolButton*>(QStringLiteral("cmdShow_txtAPIkey_tiingo"))->click();
        QCOMPARE(key->echoMode(), QLineEdit::Normal);
        settings.cmdOK->click();
    });
    // The option is there at once, and chosen, since no other source can be.
    QVERIFY(m.window.SourceOption(Source::Tiingo)->isEnabled());
    QVERIFY(m.window.SourceOption(Source::Tiingo)->isChecked());
    QVERIFY(!m.window.SourceOption(Source::AlphaVantage)->isEnabled());
    QCOMPARE(m.state.sTiingoAPIkey, QStringLiteral("my-tiingo-key"));
    QVERIFY(m.state.bAnyApiKey);
    QVERIFY(SettingsFile(m).contains("\r\nTiingo API key=my-tiingo-key\r\n"));
}

void tst_Gui::settingsCancelChangesNothing()
{
    MainWindow m;
    QVERIFY(m.window.Form_Load());
    const QByteArray before = SettingsFile(m);
    InSettingsWindow(m, [](frmSettings& settings) {
        settings.box(Box::AscendingDates)->click();
        settings.cmdAccounts->click();
        QTest::keyClicks(settings.findChild<QLineEdit*>(QStringLiteral("txtAPIkey_av")), QStringLiteral("k"));
        settings.cmdCancel->click();
    });
    QCOMPARE(SettingsFile(m), before);
    QVERIFY(m.state.sAvAPIkey.isEmpty());
    QVERIFY(!m.state.bAscendingDates);
}

void tst_Gui::settingsWindowLanguageAndHelp()
{
    MainWindow m;
    for (const char* context : {"40", "50", "60"})
        m.home.write(QStringLiteral("program/help/English/%1.html").arg(QLatin1String(context)), "<p>help</p>");
    QVERIFY(m.window.Form_Load());
    InSettingsWindow(m, [&m](frmSettings& settings) {
        settings.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&settings));
        for (QPushButton* page : {settings.cmdGeneral, settings.cmdOutputFormat, settings.cmdAccounts}) {
            page->click();
            QTest::keyClick(&settings, Qt::Key_F1);
        }
        // The window speaks the language picked at once; the program only after OK.
        settings.cboTaal->setCurrentText(QStringLiteral("Nederlands"));
        emit settings.cboTaal->textActivated(QStringLiteral("Nederlands"));
        QCOMPARE(settings.cmdGeneral->text(), QStringLiteral("Algemeen"));
        QCOMPARE(m.window.cmdSettings->text(), QStringLiteral("&Settings"));
        settings.cmdOK->click();
    });
    QCOMPARE(m.shell.opened.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(m.shell.opened[i].toLocalFile().endsWith(QStringLiteral("English/%1.html").arg(40 + 10 * i)));
    QCOMPARE(m.window.cmdSettings->text(), QStringLiteral("In&stellingen"));
    QVERIFY(SettingsFile(m).contains("\r\nTaal=Nederlands\r\n"));
}

void tst_Gui::requestsAtOnceInTheSettingsWindow()
{
    MainWindow m;
    QVERIFY(m.window.Form_Load());
    m.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m.window));
    InSettingsWindow(m, [](frmSettings& settings) {
        QComboBox* list = settings.cboRequestsAtOnce;
        const auto* caption = settings.findChild<QLabel*>(QStringLiteral("lblRequestsAtOnce"));
        QVERIFY(list->isVisible() && caption->isVisible());  // on the General page, where the window opens
        QCOMPARE(caption->text(), QStringLiteral("Requests at once:"));
        QCOMPARE(list->currentText(), QStringLiteral("4"));
        QCOMPARE(list->count(), 8);
        list->setCurrentText(QStringLiteral("2"));
        emit list->textActivated(QStringLiteral("2"));
        settings.cboTaal->setCurrentText(QStringLiteral("Nederlands"));
        emit settings.cboTaal->textActivated(QStringLiteral("Nederlands"));
        QCOMPARE(caption->text(), QStringLiteral("Verzoeken tegelijk:"));
        QCOMPARE(list->currentText(), QStringLiteral("2"));
        settings.cmdOK->click();
    });
    QCOMPARE(m.state.iRequestsAtOnceSetting, 2);
    QVERIFY(SettingsFile(m).contains("\r\nRequests at once=2\r\n"));
    m.window.cmdExit->click();
    QVERIFY(!m.window.isVisible());
    QVERIFY(SettingsFile(m).contains("\r\nRequests at once=2\r\n"));  // the exit save keeps it
}

// The two choices for a changed history (only with appending on) and leaving out lines that fail
// the checks, in both languages, through OK and the exit save.
void tst_Gui::changedHistoryAndFailedQuotesInTheSettingsWindow()
{
    MainWindow m;
    QVERIFY(m.window.Form_Load());
    InSettingsWindow(m, [](frmSettings& settings) {
        QVERIFY(settings.optRewriteHistory->isChecked() && !settings.optOnlyTellHistory->isChecked());
        QVERIFY(!settings.fraChangedHistory->isEnabled());
        QVERIFY(!settings.box(Box::LeaveOutFailedQuotes)->isChecked());
        settings.box(Box::OneFilePerStock)->click();
        settings.box(Box::AppendFiles)->click();
        QVERIFY(settings.fraChangedHistory->isEnabled());
        settings.optOnlyTellHistory->click();
        settings.box(Box::LeaveOutFailedQuotes)->click();
        QCOMPARE(settings.optOnlyTellHistory->text(), QStringLiteral("only tell me"));
        settings.cboTaal->setCurrentText(QStringLiteral("Nederlands"));
        emit settings.cboTaal->textActivated(QStringLiteral("Nederlands"));
        QCOMPARE(settings.optOnlyTellHistory->text(), QStringLiteral("het mij alleen melden"));
        QCOMPARE(settings.box(Box::LeaveOutFailedQuotes)->text(), QStringLiteral("Afgekeurde koersregels weglaten"));
        QVERIFY(settings.optOnlyTellHistory->isChecked() && !settings.optRewriteHistory->isChecked());
        settings.cmdOK->click();
    });
    QVERIFY(!m.state.bRewriteChangedHistory);
    QVERIFY(m.state.bLeaveOutFailedQuotes);
    const QByteArray lines = "\r\nRewrite changed history=0\r\nLeave out failed quotes=1\r\n";
    QVERIFY2(SettingsFile(m).contains(lines), SettingsFile(m).constData());
    m.window.cmdExit->click();
    QVERIFY(SettingsFile(m).contains(lines));  // the exit save keeps them
}

void tst_Gui::webAndMailLinks()
{
    MainWindow m;
    QVERIFY(m.window.Form_Load());
    m.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m.window));
    QCOMPARE(m.window.picWeb->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(m.window.picWeb, Qt::LeftButton);
    QTest::mouseClick(m.window.picMail, Qt::LeftButton);
    m.state.strTaal = QStringLiteral("Nederlands");
    QTest::mouseClick(m.window.picWeb, Qt::LeftButton);
    QTest::mouseClick(m.window.picMail, Qt::LeftButton);
    QCOMPARE(m.shell.opened.size(), 4);
    QCOMPARE(m.shell.opened[0].toString(), QStringLiteral("https://www.pricegleaner.example/"));
    QCOMPARE(m.shell.opened[1].path(), QStringLiteral("support@pricegleaner.example"));
    QCOMPARE(m.shell.opened[1].query(QUrl::FullyDecoded), QStringLiteral("body=Hi Pricegleaner,\r\n\r\n"));
    QCOMPARE(m.shell.opened[2].toString(), QStringLiteral("https://www.pricegleaner.example/nl-2/"));
    QCOMPARE(m.shell.opened[3].query(QUrl::FullyDecoded), QStringLiteral("body=Hallo Pricegleaner,\r\n\r\n"));
    QCOMPARE(m.shell.opened[3].scheme(), QStringLiteral("mailto"));
}

void tst_Gui::notificationBox()
{
    AppState state;
    state.sDocumentsFolder = QStringLiteral("/tmp/");
    QtDialogs dialogs(state);
    installDialogs(&dialogs);
    QString shown;
    bool linkVisible = false;
    WhenModalShows([&](QWidget* box) {
        shown = box->findChild<QLabel*>(QStringLiteral("lblMsgBox"))->text();
        linkVisible = box->findChild<QLabel*>(QStringLiteral("lblGotoFolder"))->isVisible();
        box->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    const QString forty = QStringLiteral("abcdefghijklmnopqrstuv wxyzabcdefghijklm");
    ShowNotification(forty, true, true, QStringLiteral("Open folder with log-file"));
    installDialogs(nullptr);
    QCOMPARE(shown, forty.left(23) + u'\n' + forty.mid(23));
    QVERIFY(linkVisible);
}

void tst_Gui::summaryOpensTheFolder_data()
{
    QTest::addColumn<QString>("taal");
    QTest::addColumn<bool>("fileManager");
    QTest::addColumn<QString>("after");  // the notice after "Open folder"
    QTest::newRow("opened") << QStringLiteral("English") << true << QString();
    QTest::newRow("no file manager") << QStringLiteral("English") << false
                                     << QStringLiteral("No file manager opened. The folder is:\n/tmp/quotes/");
    QTest::newRow("geen bestandsbeheerder")
        << QStringLiteral("Nederlands") << false
        << QStringLiteral("Er is geen bestandsbeheerder geopend. De map is:\n/tmp/quotes/");
}

// The summary's "Open folder" opens the folder of the files, and says so when nothing opens it.
void tst_Gui::summaryOpensTheFolder()
{
    QFETCH(QString, taal);
    QFETCH(bool, fileManager);
    QFETCH(QString, after);
    struct Files : RecordingShell {
        bool works = true;
        bool openUrl(const QUrl& url) override { return RecordingShell::openUrl(url) && works; }
    } shell;
    shell.works = fileManager;
    AppState state;
    state.strTaal = taal;
    state.sDocumentsFolder = QStringLiteral("/tmp/");
    QtDialogs dialogs(state);
    installDialogs(&dialogs);
    QString shownAfter;
    WhenModalShows([&](QWidget* box) {
        static_cast<frmMsgBox*>(box)->buttons().value(1)->click();
        if (!fileManager) {
            WhenModalShows([&](QWidget* next) {
                shownAfter = next->findChild<QLabel*>(QStringLiteral("lblMsgBox"))->text();
                next->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            });
        }
    });
    ShowNoticeWithFolder(QStringLiteral("3 code(s) asked, 3 file(s) written in /tmp/quotes/."),
                         QStringLiteral("/tmp/quotes/"));
    installDialogs(nullptr);
    QCOMPARE(shell.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/quotes/"))});
    QCOMPARE(shownAfter, after);
}

// A notice of another window (the list editor) belongs to it, and focus goes back to it: the next
// Escape closes that window, not the main window.
void tst_Gui::noticeBelongsToTheActiveWindow()
{
    AppState state;
    state.sDocumentsFolder = QStringLiteral("/tmp/");
    QWidget main;
    QDialog editor(&main);
    main.show();
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QtDialogs dialogs(state);
    dialogs.setOwner(&main);
    installDialogs(&dialogs);
    QWidget* owner = nullptr;
    WhenModalShows([&](QWidget* box) {
        owner = box->parentWidget();
        box->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    ShowNotification(QStringLiteral("Fund added to the download list."));
    installDialogs(nullptr);
    QCOMPARE(owner, static_cast<QWidget*>(&editor));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&editor));
}

void tst_Gui::messageBoxButtons()
{
    frmMsgBox box(nullptr, QStringLiteral("Nederlands"));
    int defaultBtn = 4;
    QString defaultCaption;
    bool dontAskShown = false;
    WhenModalShows([&](QWidget* w) {
        auto* self = static_cast<frmMsgBox*>(w);
        for (QPushButton* b : self->buttons()) {
            if (b->isDefault())
                defaultCaption = b->text();
        }
        auto* check = w->findChild<QCheckBox*>(QStringLiteral("chkDontAsk"));
        dontAskShown = check->isVisible() && check->text() == QStringLiteral("Niet opnieuw vragen");
        check->setChecked(true);
        self->buttons().at(1)->click();
    });
    const MsgBoxResult result = box.MsgCstm(QStringLiteral("Opslaan?"), QStringLiteral("Vraag"), 4, defaultBtn, true,
                                            {QStringLiteral("Ja"), QStringLiteral("Nee")});
    QCOMPARE(defaultBtn, 2);
    QCOMPARE(defaultCaption, QStringLiteral("Nee"));
    QVERIFY(dontAskShown);
    QCOMPARE(result.clicked, 2);
    QVERIFY(result.dontAsk);

    // Closed with the window's close box: nothing was clicked.
    frmMsgBox again(nullptr, QStringLiteral("English"));
    WhenModalShows([](QWidget* w) { w->close(); });
    int def = 1;
    const MsgBoxResult closed = again.MsgCstm(QStringLiteral("?"), QString(), 0, def, false, {QStringLiteral("OK")});
    QCOMPARE(closed.clicked, 0);
    QVERIFY(!closed.dontAsk);
    QCOMPARE(again.windowTitle(), QStringLiteral("Pricegleaner"));
}

void tst_Gui::questionBoxAnswersTheFocusedButton_data()
{
    QTest::addColumn<int>("defaultBtn");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::newRow("Return on the default") << 1 << 0 << int(Qt::Key_Return) << 1;
    QTest::newRow("Tab to No, Return") << 1 << 1 << int(Qt::Key_Return) << 2;
    QTest::newRow("Tab to No, keypad Enter") << 1 << 1 << int(Qt::Key_Enter) << 2;
    QTest::newRow("default No, Tab to Yes, Return") << 2 << 1 << int(Qt::Key_Return) << 1;
    QTest::newRow("Tab round to the default") << 1 << 2 << int(Qt::Key_Return) << 1;
}

// A question asked through the window session's dialogs, as "Save what has been downloaded?" and
// "Mail the error?" are: Return answers with the button the user moved the focus to.
void tst_Gui::questionBoxAnswersTheFocusedButton()
{
    QFETCH(int, defaultBtn);
    QFETCH(int, tabs);
    QFETCH(int, key);
    AppState state;
    QtDialogs dialogs(state);
    installDialogs(&dialogs);
    WhenModalShows([tabs, key](QWidget* box) {
        QVERIFY(QTest::qWaitForWindowActive(box));
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const Qt::KeyboardModifiers keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), keypad);
        if (box->isVisible())
            box->close();  // not answered: the test fails below instead of waiting
    });
    const MsgBoxResult result = MsgCstm(QStringLiteral("Save what has been downloaded?"), QStringLiteral("Save?"), 4,
                                        defaultBtn, false, {QStringLiteral("Yes"), QStringLiteral("No")});
    installDialogs(nullptr);
    QTEST(result.clicked, "answer");
}

void tst_Gui::messageBoxWrapsLongCaptions()
{
    frmMsgBox box(nullptr, QStringLiteral("English"));
    QStringList captions;
    for (int i = 0; i < 5; ++i)
        captions.append(QStringLiteral("A rather long caption for button number %1").arg(i + 1));
    QList<QRect> geometries;
    int width = 0;
    WhenModalShows([&](QWidget* w) {
        for (QPushButton* b : static_cast<frmMsgBox*>(w)->buttons())
            geometries.append(b->geometry());
        width = w->width();
        w->close();
    });
    int def = 1;
    box.MsgCstm(QStringLiteral("Pick one"), QString(), 0, def, false, captions);
    QCOMPARE(geometries.size(), 5);
    QSet<int> rows;
    for (const QRect& g : geometries) {
        rows.insert(g.top());
        QVERIFY(g.right() < width);
    }
    QVERIFY(rows.size() > 1);
    // The last row is centred.
    const QRect& last = geometries.last();
    if (last.top() != geometries[3].top())
        QVERIFY(qAbs(last.left() - (width - last.right())) <= 2);
}

QTEST_MAIN(tst_Gui)
#include "tst_gui.moc"
