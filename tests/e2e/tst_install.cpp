// `cmake --install` into a temporary prefix, as a packager or a user would, and the installed
// program started from there.
#include "HeadlessRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {
const QString AppId = QStringLiteral("example.pricegleaner.Pricegleaner");

struct Tool {
    int exitCode = -1;
    QString output;
};

Tool RunTool(const QString& name, const QStringList& arguments)
{
    // The tool is looked up on PATH, so a missing validator gives exit code -1 and a message
    // saying it is not installed, rather than a failed start.
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return {-1, name + QStringLiteral(" is not installed (scripts/deps installs it)")};
    QProcess tool;
    // Standard error and standard output are merged, so any message the tool prints on either
    // stream ends up in output.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    // A tool gets up to 120 seconds; one that runs longer also reports -1.
    if (!tool.waitForFinished(120000))
        return {-1, name + QStringLiteral(" did not finish")};
    return {tool.exitCode(), QString::fromUtf8(tool.readAll())};
}
}  // namespace

class tst_Install : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void filesInTheirPlaces();
    void desktopEntryAndMetainfoValidate();
    void programFindsItsHelp_data();
    void programFindsItsHelp();

private:
    // Created once and filled by the install in initTestCase, then shared by every test; its path
    // is the prefix under which all installed files are checked.
    QTemporaryDir m_prefix;
    QString path(const QString& relative) const { return m_prefix.path() + u'/' + relative; }
};

void tst_Install::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    // If the install fails, the failure in initTestCase stops QtTest from running the remaining
    // tests, which would otherwise only report missing files.
    const Tool install = RunTool(QStringLiteral(PG_CMAKE), {QStringLiteral("--install"), QStringLiteral(PG_BUILD_DIR),
                                                            QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
}

void tst_Install::filesInTheirPlaces()
{
    QStringList expected = {
        QStringLiteral("bin/pricegleaner"),
        QStringLiteral("share/applications/") + AppId + QStringLiteral(".desktop"),
        QStringLiteral("share/metainfo/") + AppId + QStringLiteral(".metainfo.xml"),
        QStringLiteral("share/icons/hicolor/scalable/apps/") + AppId + QStringLiteral(".svg"),
        QStringLiteral("share/pricegleaner/help/pricegleaner.css"),
        QStringLiteral("share/pricegleaner/help/systemd/pricegleaner-download.timer"),
        QStringLiteral("share/pricegleaner/help/English/images/main.png"),
        QStringLiteral("share/man/man1/pricegleaner.1.gz"),
        QStringLiteral("share/doc/pricegleaner/copyright"),
    };
    // The size fills %1 twice: 48 gives share/icons/hicolor/48x48/apps/ followed by the id and
    // .png.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId);
    for (const QString& language : {QStringLiteral("English"), QStringLiteral("Nederlands")}) {
        // Two languages times seven help pages add fourteen expected paths.
        for (const int context : {10, 30, 40, 50, 60, 90, 100})
            expected << QStringLiteral("share/pricegleaner/help/%1/%2.html").arg(language).arg(context);
    }
    for (const QString& file : std::as_const(expected))
        QVERIFY2(QFile::exists(path(file)), qPrintable(file));
    // Existing is not enough for the binary: an installed program has to be startable.
    QVERIFY(QFileInfo(path(QStringLiteral("bin/pricegleaner"))).isExecutable());
}

void tst_Install::desktopEntryAndMetainfoValidate()
{
    const Tool desktop = RunTool(QStringLiteral("desktop-file-validate"),
                                 {path(QStringLiteral("share/applications/") + AppId + QStringLiteral(".desktop"))});
    // A zero exit code alone does not pass: any output, such as a warning, also fails the check.
    QVERIFY2(desktop.exitCode == 0 && desktop.output.trimmed().isEmpty(), qPrintable(desktop.output));
    const Tool metainfo = RunTool(QStringLiteral("appstreamcli"),
                                  {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                   path(QStringLiteral("share/metainfo/") + AppId + QStringLiteral(".metainfo.xml"))});
    // For the metainfo only the exit code counts, and --no-net keeps the validator from checking
    // anything over the network.
    QVERIFY2(metainfo.exitCode == 0, qPrintable(metainfo.output));
}

void tst_Install::programFindsItsHelp_data()
{
    QTest::addColumn<QString>("binary");
    QTest::addColumn<QString>("helpFolder");
    QTest::addColumn<QString>("language");
    const QString installed = m_prefix.path() + QStringLiteral("/bin/pricegleaner");
    const QString installedHelp = m_prefix.path() + QStringLiteral("/share/pricegleaner/help/");
    // The build-tree row runs the binary named by this environment variable against the help in
    // the build directory, next to the installed copy.
    const QString built = qEnvironmentVariable("PRICEGLEANER_BINARY");
    const QString builtHelp = QStringLiteral(PG_BUILD_DIR "/help/");
    for (const QString& language : {QStringLiteral("English"), QStringLiteral("Nederlands")}) {
        // Each language gets two rows, one per binary, so four runs in all.
        QTest::newRow(qPrintable(QStringLiteral("installed, ") + language)) << installed << installedHelp << language;
        QTest::newRow(qPrintable(QStringLiteral("build tree, ") + language)) << built << builtHelp << language;
    }
}

// At the first start the program's welcome points to the accounts page of the help. Without a
// display no browser may start, so the welcome names the page's file: the path shows where the
// program looked for its help.
void tst_Install::programFindsItsHelp()
{
    QFETCH(QString, binary);
    QFETCH(QString, helpFolder);
    QFETCH(QString, language);
    HeadlessHome home;
    QProcess program;
    // No command line and no settings, so the program meets a first start.
    home.prepare(program, {}, {}, {});
    QProcessEnvironment environment = program.processEnvironment();
    // A first start speaks the language of the machine.
    environment.insert(QStringLiteral("LC_ALL"), language == QStringLiteral("Nederlands")
                                                     ? QStringLiteral("nl_NL.UTF-8")
                                                     : QStringLiteral("C.UTF-8"));
    program.setProcessEnvironment(environment);
    program.setProgram(binary);
    program.start();
    QVERIFY(program.waitForFinished(30000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // Exit code 2 is the program's answer when started unattended without anything to do.
    QCOMPARE(program.exitCode(), 2);  // no command line: nothing to do unattended
    // cleanPath makes the expected path match the form the program prints, for instance the prefix
    // followed by /share/pricegleaner/help/Nederlands/60.html.
    const QString page = QDir::cleanPath(helpFolder + language + QStringLiteral("/60.html"));
    // The page must exist, so a welcome naming a path where no help was installed still fails.
    QVERIFY2(QFile::exists(page), qPrintable(page));
    QVERIFY2(err.contains(page), qPrintable(err));
}

QTEST_GUILESS_MAIN(tst_Install)
#include "tst_install.moc"
