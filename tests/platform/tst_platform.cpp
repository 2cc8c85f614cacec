#include "platform/PlatformFolders.h"
#include "platform/StopSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {
bool HasDefault(int signal)
{
    struct sigaction current = {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL;
}
}  // namespace

class tst_Platform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stopSignalReachesTheEventLoopOnce_data();
    void stopSignalReachesTheEventLoopOnce();
    void ignoredInterruptStaysIgnored();
    void userHome_data();
    void userHome();
};

void tst_Platform::stopSignalReachesTheEventLoopOnce_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

// The first signal becomes stopAsked() on the event loop; from then on both signals have their
// defaults back, so that a second one ends the program at once however busy it is.
void tst_Platform::stopSignalReachesTheEventLoopOnce()
{
    QFETCH(int, signal);
    StopSignals stopSignals;
    QSignalSpy asked(&stopSignals, &StopSignals::stopAsked);
    QVERIFY(!HasDefault(SIGTERM) && !HasDefault(SIGINT));
    QCOMPARE(std::raise(signal), 0);
    QVERIFY(asked.wait(5000));
    QCOMPARE(asked.count(), 1);
    QVERIFY(HasDefault(SIGTERM));
    QVERIFY(HasDefault(SIGINT));
}

// A program started in the background by a shell without job control has SIGINT ignored: the
// interrupt at the terminal is meant for the foreground, not for it.
void tst_Platform::ignoredInterruptStaysIgnored()
{
    std::signal(SIGINT, SIG_IGN);
    {
        const StopSignals stopSignals;
        struct sigaction current = {};
        QCOMPARE(sigaction(SIGINT, nullptr, &current), 0);
        QVERIFY(current.sa_handler == SIG_IGN);
        QVERIFY(!HasDefault(SIGTERM));
    }
    struct sigaction after = {};
    QCOMPARE(sigaction(SIGINT, nullptr, &after), 0);
    QVERIFY(after.sa_handler == SIG_IGN);
    std::signal(SIGINT, SIG_DFL);
}

void tst_Platform::userHome_data()
{
    QTest::addColumn<QString>("variable");  // HOME
    QTest::addColumn<QString>("database");  // the password database's home; "-" when never asked
    QTest::addColumn<QString>("home");
    QTest::newRow("HOME") << QStringLiteral("/home/ann") << QStringLiteral("-") << QStringLiteral("/home/ann");
    QTest::newRow("from the database") << QString() << QStringLiteral("/home/ann/") << QStringLiteral("/home/ann");
    QTest::newRow("nowhere") << QString() << QString() << QString();
    QTest::newRow("root folder") << QString() << QStringLiteral("/") << QString();
    QTest::newRow("relative") << QString() << QStringLiteral("home/ann") << QString();
}

// Without HOME the home comes from the password database; a home that would put the program's
// folders in "/" (or wherever it happens to be started) is no home at all.
void tst_Platform::userHome()
{
    QFETCH(QString, variable);
    QFETCH(QString, database);
    QFETCH(QString, home);
    bool asked = false;
    const QString found = UserHome(variable, [&] {
        asked = true;
        return database;
    });
    QCOMPARE(found, home);
    QCOMPARE(asked, database != QStringLiteral("-"));
}

QTEST_GUILESS_MAIN(tst_Platform)
#include "tst_platform.moc"
