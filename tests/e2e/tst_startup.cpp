// Starts the real program headless in an empty home, as a new user's first start would.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

class Home {
public:
    Home() { QVERIFY(m_dir.isValid()); }
    QString path(const QString& relative) const { return m_dir.path() + u'/' + relative; }
    QByteArray read(const QString& relative) const
    {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile f(path(relative));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    Run start(const QStringList& arguments = {}, const QStringList& settings = {}) const
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        for (const char* variable :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(variable));
        for (const QString& setting : settings)
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        env.insert(QStringLiteral("TEMP"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // A scheduled shutdown only says what it would do.
        env.insert(QStringLiteral("PRICEGLEANER_SHUTDOWN"), QStringLiteral("log"));
        program.setProcessEnvironment(env);
        program.start(qEnvironmentVariable("PRICEGLEANER_BINARY"), arguments);
        if (!program.waitForFinished(30000))
            qFatal("the program did not finish");
        return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
                QString::fromUtf8(program.readAllStandardError())};
    }

private:
    QTemporaryDir m_dir;
};
}  // namespace

class tst_E2eStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(QFile::exists(qEnvironmentVariable("PRICEGLEANER_BINARY"))); }
    void firstAndSecondStart();
    void errorLogIsMovedAside();
    void versionAndHelp();
    void noWindowSystemWithoutDisplay();
    void unreachableDisplayRunsHeadless();
    void unreadableSettingsAreLeftAlone();
    void settingsErrorNamesTheLogThatHoldsIt();
    void withoutAHomeNothingLandsInTheRoot();
};

void tst_E2eStartup::firstAndSecondStart()
{
    Home home;
    const Run first = home.start();
    QCOMPARE(first.exitCode, 2);  // no command line: nothing to do unattended
    QVERIFY(first.out.contains(QStringLiteral("available lists (with parameter):")));
    // One welcome, which says how a machine without a display gets its key.
    QVERIFY2(first.err.startsWith(QStringLiteral("Pricegleaner: Welcome to Pricegleaner! What to do first: get a free "
                                                 "API key at one of the five services")),
             qPrintable(first.err));
    QVERIFY(first.err.contains(QStringLiteral("pricegleaner --set-key SOURCE")));
    QCOMPARE(first.err.count(QStringLiteral("Pricegleaner: ")), 1);

    const QByteArray settings = home.read(QStringLiteral(".config/Pricegleaner/settings.ini"));
    QCOMPARE(settings.count("\r\n"), 59);  // 58 lines and the closing empty line
    QVERIFY(
        settings.startsWith("OpslagPad=" + home.path(QStringLiteral("Documents/Pricegleaner Downloads/")).toUtf8()));
    QCOMPARE(QFile::permissions(home.path(QStringLiteral(".config/Pricegleaner/settings.ini"))) & 0x0077, 0);
    QVERIFY(QDir(home.path(QStringLiteral(".local/share/Pricegleaner"))).exists());
    QVERIFY(QDir(home.path(QStringLiteral("Documents/Pricegleaner Downloads"))).exists());

    const Run second = home.start();
    QCOMPARE(second.exitCode, 2);
    QVERIFY2(!second.err.contains(QStringLiteral("Pricegleaner:")), qPrintable(second.err));
    QCOMPARE(home.read(QStringLiteral(".config/Pricegleaner/settings.ini")), settings);
}

void tst_E2eStartup::errorLogIsMovedAside()
{
    Home home;
    home.write(QStringLiteral("Documents/PricegleanerError.log"), "an error of the last run\r\n");
    home.start();
    QVERIFY(!QFile::exists(home.path(QStringLiteral("Documents/PricegleanerError.log"))));
    QCOMPARE(home.read(QStringLiteral("Documents/PricegleanerError-Old.log")),
             QByteArray("an error of the last run\r\n"));
}

void tst_E2eStartup::versionAndHelp()
{
    Home home;
    const Run version = home.start({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QStringLiteral("Pricegleaner 4.2.2\n"));
    const Run help = home.start({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.startsWith(QStringLiteral("Pricegleaner command line\n")));
    QVERIFY(!help.out.contains(u'\r'));
    // Asking for help or the version starts nothing and writes nothing.
    QVERIFY(!QFile::exists(home.path(QStringLiteral(".config/Pricegleaner/settings.ini"))));
}

// Without a display the whole start-up and the run happen without a window system: no platform
// plugin is loaded (a widget made on the way would abort the program).
void tst_E2eStartup::noWindowSystemWithoutDisplay()
{
    Home home;
    const Run run = home.start({QStringLiteral("/yst"), QStringLiteral("/src,tiingo"), QStringLiteral("/lst,None")},
                               {QStringLiteral("QT_DEBUG_PLUGINS=1")});
    QVERIFY2(run.err.contains(QStringLiteral("networkinformation")), qPrintable(run.err));  // the log is on
    QVERIFY2(!run.err.contains(QStringLiteral("/platforms")), qPrintable(run.err));
}

// DISPLAY naming an X server that does not answer: the program says so once and runs headless,
// here printing the command-line help for want of a command line.
void tst_E2eStartup::unreachableDisplayRunsHeadless()
{
    Home home;
    const Run run = home.start({}, {QStringLiteral("DISPLAY=:1999")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.startsWith(
                 QStringLiteral("Pricegleaner: no X server answers at DISPLAY=:1999; running without windows\n")),
             qPrintable(run.err));
    QCOMPARE(run.err.count(QStringLiteral("no X server")), 1);
    QVERIFY(run.out.startsWith(QStringLiteral("Pricegleaner command line\n")));
}

// A settings file that is there but cannot be read (here: a link to memory that gives an I/O
// error) holds the user's keys: it is never replaced by the defaults, and the run does not go on.
void tst_E2eStartup::unreadableSettingsAreLeftAlone()
{
    Home home;
    const QString settings = home.path(QStringLiteral(".config/Pricegleaner/settings.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(settings).absolutePath()));
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), settings));
    const Run run = home.start(
        {QStringLiteral("/yst"), QStringLiteral("/src,tiingo"), QStringLiteral("/lst,US Dow Jones Ind. Av. 30")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("ReadFileFromDisk")), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("default settings")), qPrintable(run.err));
    QVERIFY(QFileInfo(settings).isSymLink());
    QVERIFY(home.read(QStringLiteral("Documents/PricegleanerError.log")).contains(settings.toUtf8()));
}

// An error while the settings are read names the error log that holds its entry, also when a
// previous start left a log that this start moved aside.
void tst_E2eStartup::settingsErrorNamesTheLogThatHoldsIt()
{
    Home home;
    home.write(QStringLiteral("Documents/PricegleanerError.log"), "an error of the last run\r\n");
    home.write(QStringLiteral(".config/Pricegleaner/settings.ini"),
               "Taal=English\r\nTiingo Time Counter=not a time\r\n");
    const Run run = home.start();
    const QString reported = run.err.section(QStringLiteral("error in frmPricegleaner.ReadSettings"), 1);
    const QString log = reported.section(QStringLiteral("; see "), 1).section(u'\n', 0, 0);
    QVERIFY2(!log.isEmpty(), qPrintable(run.err));
    QVERIFY2(QFile::exists(log), qPrintable(run.err));
    QFile named(log);
    QVERIFY(named.open(QIODevice::ReadOnly));
    QVERIFY(named.readAll().contains("Sub-procedure: frmPricegleaner.ReadSettings\r\n"));
    QCOMPARE(home.read(QStringLiteral("Documents/PricegleanerError-Old.log")),
             QByteArray("an error of the last run\r\n"));
}

// Without HOME, and for a user the password database does not know, there is no home: the program
// says so and makes nothing, where Qt would have taken "/" for the home.
void tst_E2eStartup::withoutAHomeNothingLandsInTheRoot()
{
    if (geteuid() != 0)
        QSKIP("starting the program as a user the password database does not know takes root");
    uid_t stranger = 54321;
    while (getpwuid(stranger))
        ++stranger;
    const auto rootEntries = [] {
        return QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList before = rootEntries();
    // A copy the stranger may run, wherever the build lies.
    QTemporaryDir reachable;
    QVERIFY(reachable.isValid());
    const QString copy = reachable.filePath(QStringLiteral("pricegleaner"));
    QVERIFY(QFile::copy(qEnvironmentVariable("PRICEGLEANER_BINARY"), copy));
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                          | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(reachable.path(), everyone) && QFile::setPermissions(copy, everyone));
    QProcess program;
    program.setWorkingDirectory(reachable.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "XDG_RUNTIME_DIR",
                                 "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(variable));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("PRICEGLEANER_SHUTDOWN"), QStringLiteral("log"));
    program.setProcessEnvironment(env);
    program.setChildProcessModifier([stranger] {
        if (setgroups(0, nullptr) != 0 || setgid(stranger) != 0 || setuid(stranger) != 0)
            _exit(125);
    });
    program.start(copy, {QStringLiteral("/yst"), QStringLiteral("/src,tiingo"), QStringLiteral("/lst,None")});
    QVERIFY(program.waitForFinished(30000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(program.exitCode() == 2, qPrintable(err));
    QVERIFY2(err.startsWith(QStringLiteral("Pricegleaner: no home folder: HOME is not set and the password database "
                                           "names none for this user")),
             qPrintable(err));
    QCOMPARE(rootEntries(), before);
}

QTEST_GUILESS_MAIN(tst_E2eStartup)
#include "tst_startup.moc"
