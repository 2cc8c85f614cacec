// The help as the program ships it: every context a window opens has a page in both languages,
// the pages' links and pictures lead to files that exist, and the unit files shown for unattended
// runs are the ones shipped, and systemd accepts them.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Sources and pages are read under the directory the build passes as PG_SOURCE_DIR; Help ends in a
// slash, so a language folder name appends directly.
const QString Source = QStringLiteral(PG_SOURCE_DIR);
const QString Help = Source + QStringLiteral("/resources/help/");
const QStringList Languages = {QStringLiteral("English"), QStringLiteral("Nederlands")};
// The windows' contexts: main window, download lists, the settings window's three pages, search
// results, schedule.
const QList<int> Contexts = {10, 30, 40, 50, 60, 90, 100};

// Returns an empty string when the file cannot be opened, so a missing page fails the content
// checks rather than raising an error.
QString Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QList<int> NumbersIn(const QString& text)
{
    QList<int> numbers;
    // Matches whole numbers only: "m_state, 60" yields 60, but the digit in "x2" does not match,
    // since no word boundary separates it from the x.
    static const QRegularExpression number(QStringLiteral("\\b(\\d+)\\b"));
    for (const QRegularExpressionMatch& m : number.globalMatch(text))
        numbers.append(m.captured(1).toInt());
    return numbers;
}

// Every context number the sources hand to ShowHelp, and the settings pages' contexts.
QList<int> ContextsInSources()
{
    QList<int> found;
    QDirIterator files(Source + QStringLiteral("/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString text = Read(files.next());
        // [^;]* keeps the match inside one statement, so the captured argument text ends at the
        // call's own closing parenthesis.
        static const QRegularExpression call(QStringLiteral("ShowHelp\\(([^;]*)\\);"));
        for (const QRegularExpressionMatch& m : call.globalMatch(text))
            found += NumbersIn(m.captured(1));
        // The dialogs' Help buttons get their context where the button is made.
        static const QRegularExpression button(QStringLiteral("AddHelpAndClose\\(this, m_state, (\\d+),"));
        for (const QRegularExpressionMatch& m : button.globalMatch(text))
            found.append(m.captured(1).toInt());
        // Only the first HelpContext definition in a file is scanned.
        const qsizetype helpContext = text.indexOf(QStringLiteral("::HelpContext() const"));
        if (helpContext >= 0) {
            const QString body =
                text.mid(helpContext, text.indexOf(QStringLiteral("\n}\n"), helpContext) - helpContext);
            static const QRegularExpression returned(QStringLiteral("return (\\d+);"));
            for (const QRegularExpressionMatch& m : returned.globalMatch(body))
                found.append(m.captured(1).toInt());
        }
    }
    return found;
}

QString HtmlEscaped(QString text)
{
    // The ampersand is replaced first; otherwise the "&lt;" made for "<" would become "&amp;lt;".
    // Example: "a<b" becomes "a&lt;b".
    return text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
}

// A unit file without its opening comment, as the help page shows it.
QString UnitBody(const QString& path)
{
    QStringList lines = Read(path).split(u'\n');
    // Only leading '#' lines are dropped; a blank line after them is removed by the trim below.
    while (!lines.isEmpty() && lines.first().startsWith(u'#'))
        lines.removeFirst();
    return lines.join(u'\n').trimmed();
}
}  // namespace

class tst_HelpPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyContextHasPages();
    void sourcesOpenOnlyContextsWithPages();
    void linksLeadToFiles_data();
    void linksLeadToFiles();
    void unitFilesAreShownAndValid();
};

void tst_HelpPages::everyContextHasPages()
{
    for (const QString& language : Languages) {
        for (const int context : Contexts) {
            const QString page = Help + language + u'/' + QString::number(context) + QStringLiteral(".html");
            // A page counts only if it exists and contains a heading; an unreadable page reads as
            // empty and fails here with its path.
            QVERIFY2(Read(page).contains(QStringLiteral("<h1>")), qPrintable(page));
        }
    }
    // Both languages have the same pages.
    const auto pages = [](const QString& language) {
        // Both listings are sorted by name, so the comparison checks the same set of files and not
        // the directory order.
        return QDir(Help + language).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    };
    QCOMPARE(pages(QStringLiteral("Nederlands")), pages(QStringLiteral("English")));
}

void tst_HelpPages::sourcesOpenOnlyContextsWithPages()
{
    const QList<int> used = ContextsInSources();
    // Guards against a scan that finds nothing because the sources stopped matching the patterns;
    // the loop below would then pass with nothing checked.
    QVERIFY2(used.contains(10) && used.contains(30) && used.contains(60), "the scan found the known calls");
    for (const int context : used)
        QVERIFY2(Contexts.contains(context), qPrintable(QStringLiteral("context %1 has no help page").arg(context)));
}

void tst_HelpPages::linksLeadToFiles_data()
{
    QTest::addColumn<QString>("page");
    for (const QString& language : Languages) {
        // One data row per HTML page in each language folder, named by language and file.
        for (const QString& name : QDir(Help + language).entryList({QStringLiteral("*.html")}, QDir::Files))
            QTest::newRow(qPrintable(language + u'/' + name)) << Help + language + u'/' + name;
    }
}

void tst_HelpPages::linksLeadToFiles()
{
    QFETCH(QString, page);
    const QString html = Read(page);
    // Every page must link the shared stylesheet one folder up.
    QVERIFY(html.contains(QStringLiteral("<link rel=\"stylesheet\" href=\"../pricegleaner.css\">")));
    const QDir folder = QFileInfo(page).dir();
    static const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"]+)\""));
    for (const QRegularExpressionMatch& m : link.globalMatch(html)) {
        const QString target = m.captured(1);
        // External web and mail links are not checked.
        if (target.startsWith(QStringLiteral("http")) || target.startsWith(QStringLiteral("mailto:")))
            continue;
        // "x.html#a" gives file "x.html" and anchor "a"; "#a" gives an empty file, so the page
        // itself is checked; without '#', the anchor is empty.
        const QString file = target.section(u'#', 0, 0);
        const QString anchor = target.section(u'#', 1);
        const QString path = file.isEmpty() ? page : folder.absoluteFilePath(file);
        QVERIFY2(QFileInfo::exists(path), qPrintable(page + QStringLiteral(" links to ") + target));
        if (!anchor.isEmpty())
            QVERIFY2(Read(path).contains(QStringLiteral("id=\"") + anchor + u'"'),
                     qPrintable(page + QStringLiteral(" links to a missing anchor: ") + target));
    }
}

void tst_HelpPages::unitFilesAreShownAndValid()
{
    const QString units = Help + QStringLiteral("systemd/");
    const QStringList names = {QStringLiteral("pricegleaner-download.service"),
                               QStringLiteral("pricegleaner-download.timer")};
    for (const QString& language : Languages) {
        const QString page = Read(Help + language + QStringLiteral("/unattended.html"));
        for (const QString& name : names)
            QVERIFY2(page.contains(HtmlEscaped(UnitBody(units + name))), qPrintable(language + u' ' + name));
    }

    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    // Without systemd-analyze only the page comparison above has run.
    if (analyze.isEmpty())
        QSKIP("systemd-analyze is not installed");
    // systemd checks that the program exists: the copies name one that does.
    QTemporaryDir dir;
    for (const QString& name : names) {
        QFile copy(dir.filePath(name));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        // The program path in the copies is replaced with the binary named by PRICEGLEANER_BINARY.
        copy.write(
            Read(units + name)
                .replace(QStringLiteral("/usr/local/bin/pricegleaner"), qEnvironmentVariable("PRICEGLEANER_BINARY"))
                .toUtf8());
    }
    QProcess verify;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The temporary directory serves as the runtime directory for the --user verification.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    verify.setProcessEnvironment(env);
    verify.start(analyze,
                 {QStringLiteral("--user"), QStringLiteral("verify"), dir.filePath(names[0]), dir.filePath(names[1])});
    // A hang fails after 60 seconds instead of blocking the run.
    QVERIFY(verify.waitForFinished(60000));
    // systemd-analyze's error output becomes the failure message.
    QVERIFY2(verify.exitCode() == 0, verify.readAllStandardError().constData());
}

QTEST_GUILESS_MAIN(tst_HelpPages)
#include "tst_helppages.moc"
