/*
 * Tests the schedule dialog against a clock pinned by an environment variable, so start times,
 * waits and countdown texts come out the same on every run. The `Schedule` fixture sets that
 * variable, resets `Clock`, loads English texts and the start-time settings into `AppState`, then
 * builds, loads and shows `frmSchedule`. Tests type into its boxes, click its buttons and read
 * back the labels, the dialog's result and the `AppState` flags. Countdown tests queue a timed
 * check before clicking Activate, because the click does not return until the wait ends.
 * `cleanupTestCase` drops the fixed time once all tests are done.
 */
#include "gui/frmSchedule.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHome.h"
#include "texts/Texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// The schedule window on a clock fixed at `now` ("2024-01-31T14:50:00").
struct Schedule {
    AppState state;
    // Counts calls of the callback handed to `frmSchedule`. Stop during a countdown calls it once;
    // Stop before Activate, Skip and a wait that runs out leave it at 0.
    int unticked = 0;
    // Held by pointer so the window can be built in the constructor body, after `state` holds the
    // start-time settings it loads.
    std::unique_ptr<frmSchedule> window;

    explicit Schedule(const char* now, bool fixedTime = false, const QString& dlTime = QStringLiteral("23,30"))
    {
        // The variable is set before `Clock::reset` so that the reset clock starts from `now`, not
        // from the time taken by an earlier fixture.
        qputenv("PRICEGLEANER_NOW", now);
        Clock::reset();
        ApplyLanguageTexts(state, QStringLiteral("English"));
        state.bFixedDLtime = fixedTime;
        // Hour and minute joined by a comma; "22,45" shows as 22 and 45 in the start boxes.
        state.sDLtime = dlTime;
        window = std::make_unique<frmSchedule>(state, [this] { ++unticked; });
        window->Form_Load();
        window->show();
    }

    // Replaces the box's text by typing, as a user does after clearing it.
    void type(QLineEdit* box, const QString& keys)
    {
        box->setFocus();
        // Clearing first means the result is shaped only by these keys, keystroke by keystroke, as
        // the box corrects input while it is typed.
        box->clear();
        QTest::keyClicks(box, keys);
    }

    // Activates a wait of an hour and runs `during` 1.3 s into the countdown.
    void countDownAnHour(const std::function<void()>& during)
    {
        // Without `fixedTime` the dialog opens in wait mode, so only the hours box needs a value.
        type(window->txtUur, QStringLiteral("1"));
        // Queued before the click because the click blocks for the whole countdown; `during` then
        // runs inside it, 1.3 s in, and its Stop or Skip is what lets the click return.
        QTimer::singleShot(1300, window.get(), during);
        window->cmdActivate->click();
    }
};
}  // namespace

class tst_ScheduleWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanupTestCase()
    {
        // Without this the tests that run after these would still see the clock stopped at the
        // last fixture's time.
        qunsetenv("PRICEGLEANER_NOW");
        Clock::reset();
    }
    void loadsTheStateInEnglish();
    void startTimeOfAWait_data();
    void startTimeOfAWait();
    void secondsUntilAStartTime_data();
    void secondsUntilAStartTime();
    void typingIsCorrected_data();
    void typingIsCorrected();
    void arrowKeys_data();
    void arrowKeys();
    void afterDownloadBoxesExcludeEachOther();
    void startInTheCurrentMinuteWaitsOneSecond();
    void stopEndsTheCountdownWithinASecond();
    void stopBeforeActivate();
    void skipLeavesCloseAfterDownload();
    void skipDuringTheCountdownStartsAtOnce();
    void helpButtonAndF1();
};

void tst_ScheduleWindow::loadsTheStateInEnglish()
{
    Schedule s("2024-01-31T14:50:00", true, QStringLiteral("22,45"));
    frmSchedule& w = *s.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Schedule"));
    QCOMPARE(w.chkShutDown->text(), QStringLiteral("Shut pc down after downloading"));
    QCOMPARE(w.cmdSkip->toolTip(), QStringLiteral("Start downloading immediately"));
    QVERIFY(w.optStart->isChecked() && !w.optWait->isChecked());
    QVERIFY(w.txtStartUur->isEnabled() && !w.txtUur->isEnabled() && !w.lblHours->isEnabled());
    QCOMPARE(w.txtStartUur->text(), QStringLiteral("22"));
    QCOMPARE(w.txtStartMin->text(), QStringLiteral("45"));
    // The clock is fixed at 14:50:00, so the current time shows without seconds.
    QCOMPARE(w.lblTimeNow->text(), QStringLiteral("14:50"));
    QCOMPARE(w.lblDownloadTime->text(), QStringLiteral("22:45"));
    QVERIFY(w.lblWaiting->isHidden());
    // Clicking "Wait time" turns the pair over.
    w.optWait->click();
    QVERIFY(!w.optStart->isChecked() && w.txtUur->isEnabled() && !w.txtStartMin->isEnabled());
    // With no wait entered, the start time falls back to the current time.
    QCOMPARE(w.lblDownloadTime->text(), QStringLiteral("14:50"));
}

void tst_ScheduleWindow::startTimeOfAWait_data()
{
    QTest::addColumn<QByteArray>("now");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("start");
    // 14:50 plus 1 h 20 gives 16:10; `SecondsToWait` is 3600 + 1200 = 4800.
    QTest::newRow("1 h 20") << QByteArray("2024-01-31T14:50:00") << "1"
                            << "20"
                            << "16:10";
    // 100 hours is four days and four hours, so the clock time shows 18:50 while `SecondsToWait`
    // gives the full 360000.
    QTest::newRow("100 hours") << QByteArray("2024-01-31T14:50:00") << "100"
                               << "0"
                               << "18:50";
    // 23:50 plus 20 minutes gives 00:10 on the next day.
    QTest::newRow("over midnight") << QByteArray("2024-01-31T23:50:00") << "0"
                                   << "20"
                                   << "00:10";
}

void tst_ScheduleWindow::startTimeOfAWait()
{
    QFETCH(QByteArray, now);
    QFETCH(QString, hours);
    QFETCH(QString, minutes);
    QFETCH(QString, start);
    Schedule s(now.constData());
    s.type(s.window->txtUur, hours);
    s.type(s.window->txtMinuut, minutes);
    QCOMPARE(s.window->lblDownloadTime->text(), start);
    QCOMPARE(s.window->form().SecondsToWait(), hours.toInt() * 3600 + minutes.toInt() * 60);
}

void tst_ScheduleWindow::secondsUntilAStartTime_data()
{
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<int>("seconds");
    // The clock stands at 23:50:20.
    QTest::newRow("0:10 tomorrow") << "0"
                                   << "10" << 20 * 60 - 20;
    // From 23:50:20 to 23:40 the next day: 23 h 50 min less 20 s, 85780 seconds.
    QTest::newRow("23:40, almost a day") << "23"
                                         << "40" << (23 * 3600 + 50 * 60 - 20);
    // A start in the current minute waits 1 second rather than nearly a day.
    QTest::newRow("this minute") << "23"
                                 << "50" << 1;
}

void tst_ScheduleWindow::secondsUntilAStartTime()
{
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(int, seconds);
    Schedule s("2024-01-31T23:50:20", true);
    s.type(s.window->txtStartUur, hour);
    s.type(s.window->txtStartMin, minute);
    // The clock runs on: a second may pass while the test runs.
    const int measured = s.window->form().SecondsToWait();
    // A start of 1 second allows no slack, since it is the floor that the dialog gives for the
    // current minute.
    QVERIFY2(measured == seconds || (seconds > 1 && measured == seconds - 1), qPrintable(QString::number(measured)));
}

void tst_ScheduleWindow::typingIsCorrected_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    // Typing 1, then 5, then 0 gives 150, over the 100-hour ceiling, so the box shows 0.
    QTest::newRow("150 hours") << "txtUur"
                               << "150"
                               << "0";
    QTest::newRow("100 hours stay") << "txtUur"
                                    << "100"
                                    << "100";
    // Wait minutes above 59 are held at 59, while out-of-range start hours and minutes fall back
    // to 0.
    QTest::newRow("75 minutes") << "txtMinuut"
                                << "75"
                                << "59";
    QTest::newRow("start hour 30") << "txtStartUur"
                                   << "30"
                                   << "0";
    QTest::newRow("start minute 60") << "txtStartMin"
                                     << "60"
                                     << "0";
    // Only digits are kept, so "a1 b2-" leaves 12, which is within the 0–59 range.
    QTest::newRow("letters and blanks dropped") << "txtStartMin"
                                                << "a1 b2-"
                                                << "12";
}

void tst_ScheduleWindow::typingIsCorrected()
{
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    // Start boxes are enabled only in start-time mode and wait boxes only in wait mode, so
    // `fixedTime` follows the box under test.
    Schedule s("2024-01-31T14:50:00", box.startsWith(QStringLiteral("txtStart")));
    auto* edit = s.window->findChild<QLineEdit*>(box);
    QVERIFY(edit->isEnabled());
    s.type(edit, keys);
    QCOMPARE(edit->text(), shown);
}

void tst_ScheduleWindow::arrowKeys_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    // The start hour wraps from 23 up to 0 but stops at 0 going down; minutes wrap both ways
    // between 0 and 59.
    QTest::newRow("start hour 23 up") << "txtStartUur"
                                      << "23" << int(Qt::Key_Up) << "0";
    QTest::newRow("start hour 0 down") << "txtStartUur"
                                       << "0" << int(Qt::Key_Down) << "0";
    QTest::newRow("start minute 0 down") << "txtStartMin"
                                         << "0" << int(Qt::Key_Down) << "59";
    QTest::newRow("start minute 59 up") << "txtStartMin"
                                        << "59" << int(Qt::Key_Up) << "0";
    QTest::newRow("wait minutes 0 down") << "txtMinuut"
                                         << "0" << int(Qt::Key_Down) << "59";
    QTest::newRow("wait hours 0 down") << "txtUur"
                                       << "0" << int(Qt::Key_Down) << "0";
    // Wait hours step up from 100 to 0, stay at 0 going down and otherwise move by one, as 7 up to
    // 8 shows.
    QTest::newRow("wait hours 100 up") << "txtUur"
                                       << "100" << int(Qt::Key_Up) << "0";
    QTest::newRow("wait hours 7 up") << "txtUur"
                                     << "7" << int(Qt::Key_Up) << "8";
}

void tst_ScheduleWindow::arrowKeys()
{
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(int, key);
    QFETCH(QString, shown);
    Schedule s("2024-01-31T14:50:00", box.startsWith(QStringLiteral("txtStart")));
    auto* edit = s.window->findChild<QLineEdit*>(box);
    QVERIFY(edit->isEnabled());
    // Set directly rather than typed, so that the value's own correction plays no part and only
    // the arrow key changes the text.
    edit->setText(value);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(edit->text(), shown);
}

void tst_ScheduleWindow::afterDownloadBoxesExcludeEachOther()
{
    Schedule s("2024-01-31T14:50:00");
    frmSchedule& w = *s.window;
    // Ticking one of the two after-download boxes clears the other, and unticking the ticked one
    // leaves both clear.
    w.chkCloseAfterDL->click();
    QVERIFY(w.chkCloseAfterDL->isChecked() && !w.chkShutDown->isChecked());
    w.chkShutDown->click();
    QVERIFY(!w.chkCloseAfterDL->isChecked() && w.chkShutDown->isChecked());
    w.chkCloseAfterDL->click();
    QVERIFY(w.chkCloseAfterDL->isChecked() && !w.chkShutDown->isChecked());
    w.chkCloseAfterDL->click();
    QVERIFY(!w.chkCloseAfterDL->isChecked() && !w.chkShutDown->isChecked());
}

void tst_ScheduleWindow::startInTheCurrentMinuteWaitsOneSecond()
{
    // The clock is 30 seconds into 14:50 and the start is set to 14:50, the case that
    // `SecondsToWait` turns into 1 second.
    Schedule s("2024-01-31T14:50:30", true);
    s.type(s.window->txtStartUur, QStringLiteral("14"));
    s.type(s.window->txtStartMin, QStringLiteral("50"));
    s.window->chkCloseAfterDL->click();
    QElapsedTimer waited;
    waited.start();
    s.window->cmdActivate->click();
    // The click returns once the one-second wait is over, so the elapsed time is at least 1000 ms;
    // the upper bound allows for a slow test machine.
    QVERIFY2(waited.elapsed() >= 1000 && waited.elapsed() < 2500, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(s.window->isHidden());
    QCOMPARE(s.window->result(), int(QDialog::Accepted));
    // "Close after download" is carried into `bExitPricegleaner` once the wait runs out.
    QVERIFY(!s.state.bStop && s.state.bExitPricegleaner && !s.state.bShutSystemDown);
    QCOMPARE(s.unticked, 0);
}

void tst_ScheduleWindow::stopEndsTheCountdownWithinASecond()
{
    Schedule s("2024-01-31T14:50:00");
    s.window->chkShutDown->click();
    QElapsedTimer sinceStop;
    bool counting = false;
    QString shown;
    bool openAfterClose = false;
    s.countDownAnHour([&] {
        // While counting down, Activate is disabled and Skip stays usable beside the waiting text.
        counting =
            !s.window->cmdActivate->isEnabled() && s.window->cmdSkip->isEnabled() && s.window->lblWaiting->isVisible();
        shown = s.window->lblWaiting->text();
        // Closing the window does not end the countdown; Stop does.
        s.window->close();
        openAfterClose = s.window->isVisible();
        sinceStop.start();
        s.window->cmdStop->click();
    });
    QVERIFY2(sinceStop.elapsed() <= 1100, qPrintable(QString::number(sinceStop.elapsed())));
    QVERIFY(counting && openAfterClose);
    // 1.3 s into a 3600-second wait, the text shows 3599 seconds.
    QCOMPARE(shown, QStringLiteral("Time to wait: 3599 seconds."));
    QVERIFY(s.window->isHidden());
    // Stop clears the shut-down and exit flags that were chosen, and it sets both stop flags.
    QVERIFY(s.state.bStop && s.state.bSchudeledStop && !s.state.bShutSystemDown && !s.state.bExitPricegleaner);
    QCOMPARE(s.unticked, 1);
}

void tst_ScheduleWindow::stopBeforeActivate()
{
    Schedule s("2024-01-31T14:50:00");
    // Preset so the test shows that Stop clears them even before any countdown starts.
    s.state.bShutSystemDown = s.state.bExitPricegleaner = true;
    s.window->cmdStop->click();
    QVERIFY(s.window->isHidden());
    QVERIFY(s.state.bStop && s.state.bSchudeledStop && !s.state.bShutSystemDown && !s.state.bExitPricegleaner);
    QCOMPARE(s.unticked, 0);
}

void tst_ScheduleWindow::skipLeavesCloseAfterDownload()
{
    Schedule s("2024-01-31T14:50:00");
    s.window->chkCloseAfterDL->click();
    // Skip before Activate starts at once but does not take over "Close after download":
    // `bExitPricegleaner` stays false.
    s.window->cmdSkip->click();
    QVERIFY(s.window->isHidden());
    QCOMPARE(s.window->result(), int(QDialog::Accepted));
    QVERIFY(!s.state.bExitPricegleaner && !s.state.bShutSystemDown && !s.state.bStop);

    // "Shut pc down" is taken over; the "Auto shut down" setting ticks it at load.
    Schedule shut("2024-01-31T14:50:00");
    // Set before a second `Form_Load` so the loaded box reflects it; unticking the box and
    // skipping then clears the flag.
    shut.state.bShutSystemDown = true;
    shut.window->Form_Load();
    QVERIFY(shut.window->chkShutDown->isChecked());
    shut.window->chkShutDown->click();
    shut.window->cmdSkip->click();
    QVERIFY(!shut.state.bShutSystemDown);
}

// Skip during the countdown ends the wait within a second and downloads with the choices made at
// Activate.
void tst_ScheduleWindow::skipDuringTheCountdownStartsAtOnce()
{
    Schedule s("2024-01-31T14:50:00");
    s.window->chkCloseAfterDL->click();
    QElapsedTimer sinceSkip;
    bool skipUsable = false;
    // A Skip that does not work fails the test instead of waiting the hour.
    QTimer::singleShot(4000, s.window.get(), [&] { s.window->cmdStop->click(); });
    QElapsedTimer waited;
    waited.start();
    s.countDownAnHour([&] {
        skipUsable = s.window->cmdSkip->isEnabled() && s.window->lblWaiting->isVisible();
        sinceSkip.start();
        // A real mouse click rather than `click()`, so the button is reached through the events a
        // user's click produces while the countdown runs.
        QTest::mouseClick(s.window->cmdSkip, Qt::LeftButton);
    });
    QVERIFY(skipUsable);
    QVERIFY2(sinceSkip.isValid() && sinceSkip.elapsed() <= 1100, qPrintable(QString::number(sinceSkip.elapsed())));
    QVERIFY(waited.elapsed() < 5000);
    QVERIFY(s.window->isHidden());
    QCOMPARE(s.window->result(), int(QDialog::Accepted));
    // The choices made at Activate hold: close-after-download is kept and no stop is recorded.
    QVERIFY(!s.state.bStop && s.state.bExitPricegleaner && !s.state.bShutSystemDown);
    QCOMPARE(s.unticked, 0);
}

void tst_ScheduleWindow::helpButtonAndF1()
{
    TestHome home;
    RecordingShell shell;
    // Lives for the whole test so that any box the help actions raise is answered by script rather
    // than left waiting for a user.
    ScriptedDialogs dialogs;
    Schedule s("2024-01-31T14:50:00");
    s.state.strHTMLHelpFilePath = home.path(QStringLiteral("help/English/"));
    // Help is looked up under the language's folder, and the schedule window's page is 100.html.
    home.write(QStringLiteral("help/English/100.html"), "<p>schedule</p>");
    s.window->cmdHelp->click();
    QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    QTest::keyClick(s.window.get(), Qt::Key_F1);
    // One page is opened by the button and one by F1; the second is checked for the path.
    QCOMPARE(shell.opened.size(), 2);
    QVERIFY(shell.opened[1].toLocalFile().endsWith(QStringLiteral("/help/English/100.html")));
}

QTEST_MAIN(tst_ScheduleWindow)
#include "tst_schedulewindow.moc"
