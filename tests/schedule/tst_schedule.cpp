#include "messages/RunView.h"
#include "schedule/Countdown.h"
#include "schedule/ShutSystem.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "support/FakeDesktop.h"
#include "texts/Texts.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace {
struct RecordingView : RunView {
    QStringList activity;
    int maximum = 0;
    int value = 0;
    void SetActivity(const QString& text) override { activity.append(text); }
    void SetProgressRange(int, int max) override { maximum = max; }
    void SetProgressValue(int v) override { value = v; }
    void SetQuotaLine(const QString&) override {}
    void LetEventsRun() override {}
};
}  // namespace

class tst_Schedule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanupTestCase()
    {
        qunsetenv("PRICEGLEANER_NOW");
        Clock::reset();
    }
    void secondsUntil_data();
    void secondsUntil();
    void countDown();
    void stopEndsTheCountDown();
    void stopDuringTheCountDown();
    void shutdownSparesWhatItMust();
    void shutdownClosesInOrderAndTerminatesOnce();
    void shutdownWithoutTheRightTouchesNothing();
    void refusedPowerOff();
    void logOnlyDoesNothing();
};

namespace {
DesktopWindow Window(quint64 id, const QString& className, qint64 pid)
{
    DesktopWindow w;
    w.id = id;
    w.className = className;
    w.visible = true;
    w.pid = pid;
    return w;
}
}  // namespace

void tst_Schedule::secondsUntil_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("seconds");
    // The clock stands at 22:45:10.
    QTest::newRow("later today") << 23 << 30 << 45 * 60 - 10;
    QTest::newRow("this minute") << 22 << 45 << -10;
    QTest::newRow("a minute ago is tomorrow") << 22 << 44 << (23 * 3600 + 59 * 60 - 10);
    QTest::newRow("after midnight") << 0 << 15 << (1 * 3600 + 30 * 60 - 10);
}

void tst_Schedule::secondsUntil()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, seconds);
    qputenv("PRICEGLEANER_NOW", "2024-01-31T22:45:10");
    Clock::reset();
    // The clock runs on from there: a second may pass while the test runs.
    const int measured = SecondsUntil(hour, minute);
    QVERIFY2(measured == seconds || measured == seconds - 1, qPrintable(QString::number(measured)));
}

void tst_Schedule::countDown()
{
    AppState state;
    ApplyLanguageTexts(state, QStringLiteral("English"));
    RecordingView view;
    QVERIFY(CountDown(state, view, 1));
    QCOMPARE(view.activity.last(), QStringLiteral("Time to wait: 0 seconds."));
    QCOMPARE(view.maximum, 2);
    QCOMPARE(view.value, 2);
}

void tst_Schedule::stopEndsTheCountDown()
{
    AppState state;
    state.bStop = true;
    RecordingView view;
    QVERIFY(!CountDown(state, view, 3600));
    QVERIFY(view.activity.isEmpty());
}

void tst_Schedule::stopDuringTheCountDown()
{
    AppState state;
    ApplyLanguageTexts(state, QStringLiteral("English"));
    RecordingView view;
    QElapsedTimer stopped;
    QTimer::singleShot(1500, [&] {
        state.bStop = true;
        stopped.start();
    });
    QVERIFY(!CountDown(state, view, 3600));
    // The countdown looks once a second and shows no count after the stop.
    QVERIFY2(stopped.elapsed() <= 1100, qPrintable(QString::number(stopped.elapsed())));
    QCOMPARE(view.activity, QStringList{QStringLiteral("Time to wait: 3599 seconds.")});
    QCOMPARE(view.value, 2);
}

void tst_Schedule::shutdownSparesWhatItMust()
{
    FakeDesktop desktop;
    desktop.owners = {{7, 1000}, {8, 1000}};
    for (const char* spared : {"Shell_TrayWnd", "Progman", "CabinetWClass", "IEFrame"})
        desktop.windows.append(Window(0x10 + desktop.windows.size(), QString::fromLatin1(spared), 7));
    DesktopWindow panel = Window(0x20, QStringLiteral("Panel"), 7);
    panel.shell = true;
    DesktopWindow hidden = Window(0x21, QStringLiteral("Hidden"), 8);
    hidden.visible = false;
    DesktopWindow disabled = Window(0x22, QStringLiteral("Disabled"), 7);
    disabled.disabled = true;
    DesktopWindow tool = Window(0x23, QStringLiteral("Tool"), 7);
    tool.toolWindow = true;
    desktop.windows << panel << hidden << disabled << tool << Window(0x24, QStringLiteral("Own"), desktop.self.pid)
                    << Window(0x25, QStringLiteral("NoProcess"), 0);
    QCOMPARE(ShutDownSystem(desktop), ShutdownDone);
    // The disabled and the tool window get no close request, yet they are visible: their process
    // (7) is asked to end. The hidden window's process (8) is not.
    QCOMPARE(desktop.requests(), (QStringList{QStringLiteral("SIGTERM 7"), QStringLiteral("power off")}));
}

void tst_Schedule::shutdownClosesInOrderAndTerminatesOnce()
{
    FakeDesktop desktop;
    desktop.owners = {{42, 1000}, {43, 0}, {99, 1000}};
    DesktopWindow dialog = Window(0x2, QStringLiteral("Editor"), 42);
    dialog.popup = true;
    desktop.windows << Window(0x1, QStringLiteral("Editor"), 42) << dialog << Window(0x3, QStringLiteral("Editor"), 42)
                    << Window(0x4, QStringLiteral("RootTool"), 43) << Window(0x5, QStringLiteral("Terminal"), 99)
                    << Window(0x6, QStringLiteral("Gone"), 44);
    QCOMPARE(ShutDownSystem(desktop), ShutdownDone);
    // Pop-ups, main windows, their sessions, pop-ups again; then each process of this user once
    // (not another user's 43, not the parent 99, not the vanished 44), then the power-off.
    const QStringList expected = {
        QStringLiteral("privilege"),       QStringLiteral("close 0x2"),       QStringLiteral("close 0x1"),
        QStringLiteral("close 0x3"),       QStringLiteral("close 0x4"),       QStringLiteral("close 0x5"),
        QStringLiteral("close 0x6"),       QStringLiteral("end session 0x1"), QStringLiteral("end session 0x3"),
        QStringLiteral("end session 0x4"), QStringLiteral("end session 0x5"), QStringLiteral("end session 0x6"),
        QStringLiteral("close 0x2"),       QStringLiteral("SIGTERM 42"),      QStringLiteral("power off")};
    QCOMPARE(desktop.actions, expected);
}

void tst_Schedule::shutdownWithoutTheRightTouchesNothing()
{
    FakeDesktop desktop;
    desktop.privilege = false;
    desktop.owners = {{42, 1000}};
    desktop.windows << Window(0x1, QStringLiteral("Editor"), 42);
    QCOMPARE(ShutDownSystem(desktop), ShutdownNoPrivilege);
    QCOMPARE(desktop.actions, QStringList{QStringLiteral("privilege")});
}

void tst_Schedule::refusedPowerOff()
{
    FakeDesktop desktop;
    desktop.powerOffWorks = false;
    QCOMPARE(ShutDownSystem(desktop), ShutdownRefused);
    QCOMPARE(desktop.requests(), QStringList{QStringLiteral("power off")});
}

void tst_Schedule::logOnlyDoesNothing()
{
    FakeDesktop desktop;
    desktop.privilege = false;  // the log says what would happen whatever the rights
    desktop.owners = {{42, 1000}};
    desktop.windows << Window(0x1a, QStringLiteral("Editor"), 42) << Window(0x1b, QStringLiteral("Editor"), 42);
    QString printed;
    QTextStream out(&printed);
    LoggedDesktop logged(desktop, out);
    QCOMPARE(ShutDownSystem(logged), ShutdownDone);
    QVERIFY(desktop.actions.isEmpty());
    QCOMPARE(printed.split(u'\n', Qt::SkipEmptyParts),
             (QStringList{QStringLiteral("Shutdown (log only): would close window 0x1a \"Editor\" of process 42"),
                          QStringLiteral("Shutdown (log only): would close window 0x1b \"Editor\" of process 42"),
                          QStringLiteral("Shutdown (log only): would send SIGTERM to process 42"),
                          QStringLiteral("Shutdown (log only): would power the computer off")}));
}

QTEST_GUILESS_MAIN(tst_Schedule)
#include "tst_schedule.moc"
