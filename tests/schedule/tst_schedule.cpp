#include "messages/RunView.h"
#include "schedule/Countdown.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "texts/Texts.h"

#include <QTest>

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
};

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
    CountDown(state, view, 1);
    QCOMPARE(view.activity.last(), QStringLiteral("Time to wait: 0 seconds."));
    QCOMPARE(view.maximum, 2);
    QCOMPARE(view.value, 2);
}

void tst_Schedule::stopEndsTheCountDown()
{
    AppState state;
    state.bStop = true;
    RecordingView view;
    CountDown(state, view, 3600);
    QVERIFY(view.activity.isEmpty());
}

QTEST_GUILESS_MAIN(tst_Schedule)
#include "tst_schedule.moc"
