/*
 * Tests the start-up parts of the program against a throw-away home folder (TestHome) and scripted
 * dialogs. The tests cover the version texts, where settings, lists, help, documents and temp
 * folders land in per-user and portable mode, the error-log notice and how the old log is moved
 * aside, a headless load driven by a command line, the dates a new or returning user sees, the
 * quota line and two input filters. The tests that fix the clock set PRICEGLEANER_NOW and then
 * call Clock::reset, and after clearing it they call Clock::reset again, so later tests see the
 * real time.
 */
#include "app/Application.h"
#include "app/MainView.h"
#include "app/QuotaLine.h"
#include "app/Startup.h"
#include "errorlog/ErrorHandler.h"
#include "platform/TextFilters.h"
#include "settings/ProgramPaths.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "state/Version.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHome.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFile>
#include <QTest>

class tst_App : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void versionTexts();
    void perUserFolders();
    void helpFolders_data();
    void helpFolders();
    void portableFolders();
    void documentsFallBackToDesktop();
    void plotkeeperAndMissingTemp();
    void startupTidiesErrorLog();
    void settingsErrorStaysInTheLogItNames();
    void headlessStartup();
    void datesOfANewUser_data();
    void datesOfANewUser();
    void quotaLine_data();
    void quotaLine();
    void platformTextFilters();
};

void tst_App::versionTexts()
{
    // The comments text is empty, so the caption ends in the blank put before it, and the user
    // agent ends in the blank after major.minor.
    QCOMPARE(Version::WindowCaption(), QStringLiteral("Pricegleaner 4.2.2 "));
    QCOMPARE(Version::UserAgent(), QStringLiteral("pricegleaner4.2 "));
}

void tst_App::perUserFolders()
{
    TestHome home;
    AppState state;
    ProgramPaths paths(state, home.folders);
    // With no Portable.dat in the program folder, SetProgramPaths chooses the per-user config and
    // data folders and reports success.
    QVERIFY(paths.SetProgramPaths());
    QVERIFY(!paths.portable());
    QCOMPARE(state.sSettingsPath, home.path(QStringLiteral("config/Pricegleaner/settings.ini")));
    QCOMPARE(state.sDownloadListPath, home.path(QStringLiteral("data/Pricegleaner/")));
    // SetProgramPaths creates the download-list folder; it does not only name it.
    QVERIFY(QDir(state.sDownloadListPath).exists());
    QCOMPARE(state.strHelpFilePath, home.path(QStringLiteral("program/help/")));
    // Folder paths end in a slash, while the settings path names a file.
    QCOMPARE(state.sDocumentsFolder, home.path(QStringLiteral("Documents/")));
    QCOMPARE(state.sSystemTempFolder, home.path(QStringLiteral("tmp/")));

    // A folder that already ends in "/" gets no second one.
    home.folders.documents += u'/';
    // A fresh state keeps anything set by the first run from carrying over; the return value is
    // not needed here.
    AppState again;
    ProgramPaths(again, home.folders).SetProgramPaths();
    QCOMPARE(again.sDocumentsFolder, home.path(QStringLiteral("Documents/")));
}

void tst_App::helpFolders_data()
{
    // Each row writes the listed help pages under the home, then asks HelpFolderBeside for the
    // help folder of the given program folder; all paths are relative to the home.
    QTest::addColumn<QStringList>("pages");  // help pages that exist, relative to the home
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    QTest::newRow("build tree: beside the program") << QStringList{QStringLiteral("build/help/English/10.html")}
                                                    << QStringLiteral("build") << QStringLiteral("build/help/");
    QTest::newRow("installed: in the data folder beside bin")
        << QStringList{QStringLiteral("usr/share/pricegleaner/help/English/10.html")} << QStringLiteral("usr/bin")
        << QStringLiteral("usr/share/pricegleaner/help/");
    // When pages exist in both places, the folder beside the program wins over the shared data
    // folder.
    QTest::newRow("both: the pages beside the program win")
        << QStringList{QStringLiteral("usr/bin/help/English/10.html"),
                       QStringLiteral("usr/share/pricegleaner/help/English/10.html")}
        << QStringLiteral("usr/bin") << QStringLiteral("usr/bin/help/");
    // With no pages anywhere, the folder beside the program is still returned, although it does
    // not exist.
    QTest::newRow("none: named beside the program")
        << QStringList{} << QStringLiteral("usr/bin") << QStringLiteral("usr/bin/help/");
}

void tst_App::helpFolders()
{
    QFETCH(QStringList, pages);
    QFETCH(QString, program);
    QFETCH(QString, expected);
    TestHome home;
    for (const QString& page : pages)
        home.write(page, "<html></html>");
    // Both sides go through home.path, so the comparison does not depend on where the temporary
    // home lies.
    QCOMPARE(HelpFolderBeside(home.path(program)), home.path(expected));
}

void tst_App::portableFolders()
{
    TestHome home;
    // An empty Portable.dat in the program folder is enough to switch to portable mode.
    home.write(QStringLiteral("program/Portable.dat"), {});
    AppState state;
    ProgramPaths paths(state, home.folders);
    QVERIFY(paths.SetProgramPaths());
    QVERIFY(paths.portable());
    // In portable mode the settings and the lists live in the Data folder of the program.
    QCOMPARE(state.sSettingsPath, home.path(QStringLiteral("program/Data/settings.ini")));
    QCOMPARE(state.sDownloadListPath, home.path(QStringLiteral("program/Data/")));
    QVERIFY(QDir(home.path(QStringLiteral("program/Data"))).exists());
    // Portable mode creates nothing in the per-user config folder.
    QVERIFY(!QDir(home.path(QStringLiteral("config/Pricegleaner"))).exists());
}

void tst_App::documentsFallBackToDesktop()
{
    TestHome home;
    // A file named Documents makes the documents folder unusable, so the desktop takes its place.
    home.write(QStringLiteral("Documents"), "a file where the folder should be");
    AppState state;
    // The texts are loaded first, because ErrorWrittenText reads them from the state.
    ApplyLanguageTexts(state, QStringLiteral("English"));
    ProgramPaths(state, home.folders).SetProgramPaths();
    QCOMPARE(state.sDocumentsFolder, home.path(QStringLiteral("Desktop/")));
    // The desktop wording shows that SetProgramPaths also marked the logs as going to the desktop;
    // the old log name in the text has become the current one.
    QCOMPARE(ErrorWrittenText(state),
             QStringLiteral("An error message (PricegleanerError.log) has been written on the desktop."));
}

void tst_App::plotkeeperAndMissingTemp()
{
    TestHome home;
    // The temp folder points at a path that does not exist, so a fallback under the storage folder
    // has to be used.
    home.folders.temp = home.path(QStringLiteral("no-such-temp"));
    AppState state;
    ProgramPaths paths(state, home.folders);
    paths.SetProgramPaths();
    // Without the TA program's data folder, SetDefaultStorageFolder reports false and puts
    // downloads in a folder under the documents folder.
    QVERIFY(!paths.SetDefaultStorageFolder());
    QCOMPARE(state.strOpslagPad, home.path(QStringLiteral("Documents/Pricegleaner Downloads/")));
    // The temp folder becomes Temp under the storage folder, and it is created.
    paths.SetDefaultTempFolder();
    QCOMPARE(state.strTempPad, home.path(QStringLiteral("Documents/Pricegleaner Downloads/Temp/")));
    QVERIFY(QDir(state.strTempPad).exists());

    // Once the TA program's Data/Temp folder exists, it becomes the storage folder and the call
    // reports true.
    QDir().mkpath(home.path(QStringLiteral("opt/Plotkeeper/Data/Temp")));
    QVERIFY(paths.SetDefaultStorageFolder());
    QCOMPARE(state.strOpslagPad, home.path(QStringLiteral("opt/Plotkeeper/Data/Temp")));
    // The default settings then name that program; they use CRLF line ends, so the entry is
    // matched with CRLF on both sides.
    const QString defaults = SettingsReader::ComposeDefaultSettings(state, true, 0, 0);
    QVERIFY(defaults.contains(QStringLiteral("\r\nTA-program=Plotkeeper\r\n")));
}

// The whole start-up of an unattended run on a core application (this test has no GUI at all):
// settings, command line, the named list read into the tickers, and the dates of the selectors.
void tst_App::headlessStartup()
{
    TestHome home;
    AppState state;
    ScriptedDialogs dialogs;
    HeadlessView view(state);
    // The command line asks for latest quotes (/td) from Tiingo for one named list. After Load,
    // the settings file exists in the fresh home and command-line mode is on.
    Application program(state, home.folders, QStringLiteral("/td /src,tiingo /lst,US Dow Jones Ind. Av. 30"), view);
    QVERIFY(program.Load());
    QVERIFY(state.bCmdLine);
    QVERIFY(QFile::exists(state.sSettingsPath));
    // The list name from the command line is matched to its file, which has " List.csv" appended.
    QCOMPARE(program.lists().currentName(), QStringLiteral("US Dow Jones Ind. Av. 30 List.csv"));
    // The 30 entries of the list fill the ticker selector, and the first entry is selected.
    QCOMPARE(state.cboFondsItems.size(), 30);
    QCOMPARE(state.cboFondsListIndex, 0);
    const DateSelectors& dates = program.dates();
    // The year selector shows the reference year, and the value of the month selector is the
    // reference month as a number.
    QCOMPARE(dates[DateSelectors::YearEnd].text(), state.sRefYear);
    QCOMPARE(dates[DateSelectors::MonthEnd].value(), state.sRefMonth.toInt());
}

void tst_App::datesOfANewUser_data()
{
    QTest::addColumn<QByteArray>("now");
    QTest::addColumn<QByteArray>("settings");  // empty: no settings file, a new user
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // A new user on a weekday gets that same day as both start and end.
    QTest::newRow("new user on a Wednesday") << QByteArray("2024-03-06T10:00:00") << QByteArray()
                                             << QStringLiteral("06-03-2024") << QStringLiteral("06-03-2024");
    // On a Sunday both dates go back to the Friday before, which here lies in the previous month.
    QTest::newRow("new user on a Sunday, the Friday a month before")
        << QByteArray("2024-09-01T10:00:00") << QByteArray() << QStringLiteral("30-08-2024")
        << QStringLiteral("30-08-2024");
    // The saved values are selector indexes: DayStart=4 and MonthStart=0 show as 05 and 01,
    // DayEnd=9 and MonthEnd=1 show as 10 and 02, and the year indexes 17 and 18 count from the
    // first year offered.
    QTest::newRow("returning user keeps the saved dates")
        << QByteArray("2024-03-06T10:00:00")
        << QByteArray("Taal=English\r\nDayStart=4\r\nMonthStart=0\r\nYearStart=17\r\nDayEnd=9\r\n"
                      "MonthEnd=1\r\nYearEnd=18\r\n")
        << QStringLiteral("05-01-2023") << QStringLiteral("10-02-2024");
}

void tst_App::datesOfANewUser()
{
    QFETCH(QByteArray, now);
    QFETCH(QByteArray, settings);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // The time is fixed through the environment, and Clock::reset makes the clock read it again.
    qputenv("PRICEGLEANER_NOW", now);
    Clock::reset();
    TestHome home;
    // An empty settings column writes no file, so the program starts as for a new user.
    if (!settings.isEmpty())
        home.write(QStringLiteral("config/Pricegleaner/settings.ini"), settings);
    AppState state;
    ScriptedDialogs dialogs;
    HeadlessView view(state);
    // An empty command line gives an ordinary start, not an unattended one.
    Application program(state, home.folders, QString(), view);
    QVERIFY(program.Load());
    const DateSelectors& dates = program.dates();
    using W = DateSelectors::Which;
    // Joins the day, month and year texts as DD-MM-YYYY, the form of the expected columns.
    const auto shown = [&dates](W day, W month, W year) {
        return dates[day].text() + u'-' + dates[month].text() + u'-' + dates[year].text();
    };
    QCOMPARE(shown(W::DayStart, W::MonthStart, W::YearStart), from);
    QCOMPARE(shown(W::DayEnd, W::MonthEnd, W::YearEnd), to);
    // The fixed time is removed and the clock is reset, so later tests see the real time.
    qunsetenv("PRICEGLEANER_NOW");
    Clock::reset();
}

void tst_App::startupTidiesErrorLog()
{
    TestHome home;
    // This log is left over from an earlier run.
    home.write(QStringLiteral("Documents/PricegleanerError.log"), "earlier");
    AppState state;
    ScriptedDialogs dialogs;
    // Startup is driven step by step. LoadSettings comes first, then PrepareForRuns moves the old
    // log aside under the -Old name.
    Startup startup(state, home.folders, {});
    QVERIFY(startup.LoadSettings());
    startup.PrepareForRuns();
    QCOMPARE(home.read(QStringLiteral("Documents/PricegleanerError-Old.log")), QByteArray("earlier"));
    QVERIFY(!QFile::exists(home.path(QStringLiteral("Documents/PricegleanerError.log"))));
    // The HTML help path is the help folder, then the language name and a slash.
    QCOMPARE(state.strHTMLHelpFilePath, home.path(QStringLiteral("program/help/")) + state.strTaal + u'/');
    QCOMPARE(state.sUserAgent, Version::UserAgent());
    // In a fresh home, the welcome text is the only notification.
    QCOMPARE(dialogs.notifications, QStringList{state.text(TextId::WelcomeInWindow)});
}

// An error while the settings are read comes after the previous start's log has gone aside: the
// entry stays in the log the notice names, beside the earlier log it did not join.
void tst_App::settingsErrorStaysInTheLogItNames()
{
    TestHome home;
    home.write(QStringLiteral("Documents/PricegleanerError.log"), "earlier");
    // A time counter value that cannot be read makes reading the settings log an error.
    home.write(QStringLiteral("config/Pricegleaner/settings.ini"),
               "Taal=English\r\nTiingo Time Counter=not a time\r\n");
    AppState state;
    ScriptedDialogs dialogs;
    HeadlessView view(state);
    Application program(state, home.folders, QString(), view);
    QVERIFY(program.Load());
    // The new entry names the procedure that failed, with the CRLF line end of the log.
    QVERIFY(home.read(QStringLiteral("Documents/PricegleanerError.log"))
                .contains("Sub-procedure: frmPricegleaner.ReadSettings\r\n"));
    // The earlier log was moved aside before the error was written, so it holds only its old
    // content.
    QCOMPARE(home.read(QStringLiteral("Documents/PricegleanerError-Old.log")), QByteArray("earlier"));
    QVERIFY(dialogs.notifications.contains(ErrorWrittenText(state)));
    QVERIFY(ErrorWrittenText(state).contains(QStringLiteral("PricegleanerError.log")));
}

void tst_App::quotaLine_data()
{
    QTest::addColumn<QString>("taal");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("line");
    // Tiingo and EODHD show a count for the session, and Market Data and Marketstack show the
    // credits the service reports as left; the Dutch table gives the same lines in Dutch.
    QTest::newRow("Tiingo") << QStringLiteral("English") << QStringLiteral("tiingo")
                            << QStringLiteral("(Used:  12x this session)");
    QTest::newRow("Tiingo, Dutch") << QStringLiteral("Nederlands") << QStringLiteral("tiingo")
                                   << QStringLiteral("(Gebruikt:  12x deze sessie)");
    QTest::newRow("Market Data") << QStringLiteral("English") << QStringLiteral("mktdata")
                                 << QStringLiteral("(Credits remaining: 87)");
    QTest::newRow("Marketstack") << QStringLiteral("English") << QStringLiteral("mktstack")
                                 << QStringLiteral("(Credits remaining: 55)");
    QTest::newRow("EODHD") << QStringLiteral("English") << QStringLiteral("eodhd")
                           << QStringLiteral("(Used:  3x this session)");
}

void tst_App::quotaLine()
{
    QFETCH(QString, taal);
    QFETCH(QString, source);
    AppState state;
    ApplyLanguageTexts(state, taal);
    // All four counters are set before any source is chosen, so each row shows only the counter
    // its source reads.
    state.iTiingoCounter = 12;
    state.iEodHdUsed = 3;
    state.sMktDataRateLimitRemaining = QStringLiteral("87");
    state.sMktStackRemaining = QStringLiteral("55");
    QVERIFY(!QuotaLine(state).has_value());  // no source: the line stays as it was
    // The command-line word of the row selects the source.
    state.source = SourceFromCommandLineName(source);
    // QTEST compares the value with the line column of the row.
    QTEST(QuotaLine(state).value(), "line");
}

void tst_App::platformTextFilters()
{
    // With the second argument true, a comma is refused (0) and digits pass unchanged.
    QCOMPARE(CheckInputNumeric(',', true), 0);
    QCOMPARE(CheckInputNumeric('7', true), int('7'));
    // A control code of 8 also passes unchanged.
    QCOMPARE(CheckInputNumeric(8, true), 8);
    // With the second argument false, letters pass but a comma is still refused.
    QCOMPARE(CheckInputNumeric('a', false), int('a'));
    QCOMPARE(CheckInputNumeric(',', false), 0);
    bool found = false;
    // A run of blank lines collapses to one line break, and the flag reports that something was
    // removed.
    QCOMPARE(RemoveBlankLines(QStringLiteral("A\r\n\r\n\r\nB"), found), QStringLiteral("A\r\nB"));
    QVERIFY(found);
    bool untouched = false;
    // With no blank lines the text comes back unchanged and the flag stays false.
    QCOMPARE(RemoveBlankLines(QStringLiteral("A\r\nB"), untouched), QStringLiteral("A\r\nB"));
    QVERIFY(!untouched);
}

// A main without a GUI: these tests need no widgets.
QTEST_GUILESS_MAIN(tst_App)
#include "tst_app.moc"
