/*
 * Tests the command line in two steps. GetSetcommandLineParms checks a line and sets bCmdLine.
 * CalcCmdParms then turns the line into the source, dates, list or fund and request count in the
 * state, and calls whichever of the given hooks select a list or a fund. Further tests cover the
 * /mkl parameters file and the help text, with and without list names, and the set of accepted
 * sources is checked against the source words the help itself names.
 */
#include "app/CommandLine.h"
#include "state/AppState.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceRows.h"
#include "support/TestHome.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QRegularExpression>
#include <QTest>

namespace {
// The source words the help of a language names on its "/src," line.
QStringList SourceWordsInHelp(const QString& taal)
{
    // Matches the help line that starts with "/src," followed by a word, blanks and a label up to
    // a colon; the text after ": " is the list of source words.
    static const QRegularExpression line(QStringLiteral("^/src,\\S+ +[^:]*: (.*)$"),
                                         QRegularExpression::MultilineOption);
    // Words are split at ", " or at " or " / " of " with an optional comma before it, so "a, b or
    // c" splits into words in both languages.
    static const QRegularExpression separators(QStringLiteral(",? (?:or|of) |, "));
    // Without a match the capture is empty, and the split gives a list holding one empty string.
    return line.match(CommandLineHelp(taal)).captured(1).trimmed().split(separators);
}
}  // namespace

class tst_CommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validation_data();
    void validation();
    void everySourceByItsName_data();
    void everySourceByItsName();
    void evaluation();
    void requestsAtOnce_data();
    void requestsAtOnce();
    void unknownListEndsCommandLineMode();
    void helpAndParameterFile();
    void helpWithListNames_data();
    void helpWithListNames();
};

void tst_CommandLine::validation_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::newRow("yesterday, list, Market Data") << QStringLiteral("/yst /lst,CAC 40 /src,mktdata") << true;
    QTest::newRow("a date range") << QStringLiteral("/date1,2019-01-21 /date2,2019-01-29 /src,tiingo /lst,NASDAQ-100")
                                  << true;
    // A start date without an end date makes the line invalid.
    QTest::newRow("a start but no end") << QStringLiteral("/date1,2019-01-21 /src,tiingo /lst,NASDAQ-100") << false;
    // CalcCmdParms understands EODHD, but the check refuses it.
    QTest::newRow("EODHD is not accepted") << QStringLiteral("/src,eodhd /lst,CAC 40 /yst") << false;
    // Switches and values are read without regard to case.
    QTest::newRow("one fund, latest, upper case") << QStringLiteral("/TD /SRC,AV /FND,ing.as,Ing") << true;
    QTest::newRow("help alone") << QStringLiteral("/?") << true;
    // Blanks around and after the slash are allowed.
    QTest::newRow("mkl alone") << QStringLiteral(" / mkl ") << true;
    QTest::newRow("no slash at all") << QStringLiteral("hello") << false;
    // A lone slash names no switch and is refused.
    QTest::newRow("one character") << QStringLiteral("/") << false;
}

void tst_CommandLine::validation()
{
    QFETCH(QString, line);
    AppState state;
    // Only the check runs here, and bCmdLine is its verdict.
    GetSetcommandLineParms(state, line);
    QTEST(state.bCmdLine, "valid");
}

void tst_CommandLine::everySourceByItsName_data()
{
    // Adds one row per source, from the shared test support.
    AddSourceRows();
}

void tst_CommandLine::everySourceByItsName()
{
    QFETCH(Source, source);
    // This is the command-line name of the source; it is written in upper case below, so the check
    // must ignore case.
    const QString name = QString::fromLatin1(RecordOf(source).commandLineName);
    AppState state;
    GetSetcommandLineParms(state,
                           QStringLiteral("/yst /src,") + name.toUpper() + QStringLiteral(" /fnd,MSFT,Microsoft"));
    // Exactly the sources the help names make a command line valid, in either language.
    for (const QString& taal : {QStringLiteral("English"), QStringLiteral("Nederlands")})
        QCOMPARE(SourceWordsInHelp(taal).contains(name), state.bCmdLine);
    // CalcCmdParms runs even where the check refused the source, and it still maps the name to
    // that source.
    CalcCmdParms(state, {});
    QCOMPARE(state.source, source);
}

void tst_CommandLine::evaluation()
{
    AppState state;
    state.bVandaag = true;  // the window was left on latest quotes
    // Blanks after the commas and an upper-case source name are tolerated.
    GetSetcommandLineParms(state, QStringLiteral("/date1, 2019-01-21 /date2,2019-01-31 /src, EODHD /lst,CAC 40"));
    QString selected;
    CommandLineHooks hooks;
    // The hook records the name it is asked for and reports that the list was found.
    hooks.selectList = [&](const QString& name) {
        selected = name;
        return true;
    };
    CalcCmdParms(state, hooks);
    QCOMPARE(selected, QStringLiteral("CAC 40"));
    // A named list sets bList and skips reading the download list.
    QVERIFY(state.bList && state.bSkipReadingDlList);
    QCOMPARE(state.source, Source::EodHd);  // understood here, although the check does not accept it
    // The start date is split into year, month and day strings, with month and day in two digits.
    QCOMPARE(state.sYearStart + u'|' + state.sMonthStart + u'|' + state.sDayStart, QStringLiteral("2019|01|21"));
    QCOMPARE(state.sDayEnd, QStringLiteral("31"));
    QVERIFY(state.bHist && !state.bVandaag);  // a date range asks for historical quotes

    AppState fund;
    GetSetcommandLineParms(fund, QStringLiteral("/yst /src,tiingo /fnd, ing.as , Ing Group"));
    QString entry;
    hooks.selectFund = [&](const QString& e) { entry = e; };
    CalcCmdParms(fund, hooks);
    // The fund entry reaches the hook as SYMBOL,NAME, with the fields trimmed and upper-cased.
    QCOMPARE(entry, QStringLiteral("ING.AS,ING GROUP"));
    // /yst asks for the quotes of yesterday, which count as historical and not as latest.
    QVERIFY(!fund.bList && fund.bYesterday && fund.bHist && !fund.bVandaag);
    QCOMPARE(fund.source, Source::Tiingo);
}

void tst_CommandLine::requestsAtOnce_data()
{
    QTest::addColumn<QString>("conn");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("asked");  // what the run asks; the settings say 5
    // Without /conn the setting keeps its value of 5.
    QTest::newRow("none") << QString() << true << 5;
    QTest::newRow("3") << QStringLiteral(" /conn,3") << true << 3;
    // Case and blanks around the number are ignored.
    QTest::newRow("1, upper case, blanks") << QStringLiteral(" /CONN, 1 ") << true << 1;
    QTest::newRow("8") << QStringLiteral(" /conn,8") << true << 8;
    // Only 1 through 8 are accepted; any other value makes the whole line invalid and leaves the
    // setting as it was.
    QTest::newRow("0") << QStringLiteral(" /conn,0") << false << 5;
    QTest::newRow("9") << QStringLiteral(" /conn,9") << false << 5;
    QTest::newRow("text") << QStringLiteral(" /conn,many") << false << 5;
    QTest::newRow("no number") << QStringLiteral(" /conn") << false << 5;
    QTest::newRow("with help") << QStringLiteral(" /? /conn,12") << false << 5;
}

void tst_CommandLine::requestsAtOnce()
{
    QFETCH(QString, conn);
    QFETCH(bool, valid);
    AppState state;
    state.iRequestsAtOnceSetting = 5;
    GetSetcommandLineParms(state, QStringLiteral("/yst /src,tiingo /fnd,MSFT,Microsoft") + conn);
    QCOMPARE(state.bCmdLine, valid);
    // CalcCmdParms applies the number, so an invalid line, which is not evaluated, keeps the
    // setting.
    if (valid)
        CalcCmdParms(state, {});
    QTEST(state.iRequestsAtOnceSetting, "asked");
}

void tst_CommandLine::unknownListEndsCommandLineMode()
{
    AppState state;
    // The check does not look the list up, so an unknown name still passes.
    GetSetcommandLineParms(state, QStringLiteral("/yst /src,mktdata /lst,Nowhere"));
    QVERIFY(state.bCmdLine);
    CommandLineHooks hooks;
    // The hook reports that there is no such list, and CalcCmdParms leaves command-line mode.
    hooks.selectList = [](const QString&) { return false; };
    CalcCmdParms(state, hooks);
    QVERIFY(!state.bCmdLine);
}

void tst_CommandLine::helpAndParameterFile()
{
    TestHome home;
    ScriptedDialogs dialogs;
    AppState state;
    ApplyLanguageTexts(state, QStringLiteral("English"));
    state.strTaal = QStringLiteral("English");
    // The documents and list folders point into the test home, and the .keep files written below
    // make these folders exist.
    state.sDocumentsFolder = home.path(QStringLiteral("Documents/"));
    state.sDownloadListPath = home.path(QStringLiteral("lists/"));
    home.write(QStringLiteral("Documents/.keep"), {});
    home.write(QStringLiteral("lists/.keep"), {});

    // No lists: the file ends with a lone "/lst,".
    GetSetcommandLineParms(state, QStringLiteral("/mkl"));
    CalcCmdParms(state, {});
    // /mkl writes the parameters file and leaves command-line mode, with a single notice.
    QVERIFY(!state.bCmdLine);
    QCOMPARE(dialogs.notifications, QStringList{state.text(TextId::ParametersWritten)});
    const QByteArray help = CommandLineHelp(QStringLiteral("English")).toUtf8();
    // The file is the English help, a CRLF, and then one /lst line per list.
    QCOMPARE(home.read(QStringLiteral("Documents/Parameters.txt")), help + "\r\n/lst,\r\n");

    // A list file named "CAC 40 List.csv" gives "/lst,CAC 40", because the " List.csv" ending is
    // dropped.
    home.write(QStringLiteral("lists/CAC 40 List.csv"), "AI.PA,Air Liquide\r\n");
    // WriteParametersFile can also be called on its own, and it reports success.
    QVERIFY(WriteParametersFile(state));
    QCOMPARE(home.read(QStringLiteral("Documents/Parameters.txt")), help + "\r\n/lst,CAC 40\r\n");

    dialogs.notifications.clear();
    // /help shows the help in a notice instead of writing the file.
    GetSetcommandLineParms(state, QStringLiteral("/help"));
    CalcCmdParms(state, {});
    QVERIFY(state.bHelpShown && !state.bCmdLine);
    const QString shown = dialogs.notifications.value(0);
    QVERIFY(shown.startsWith(QStringLiteral("Pricegleaner command line")));
    // With no lists, the shown help has no lists heading and no run of three blanks.
    QVERIFY(!shown.contains(QStringLiteral("available lists")));
    QVERIFY(!shown.contains(QStringLiteral("   ")));
}

void tst_CommandLine::helpWithListNames_data()
{
    QTest::addColumn<QString>("taal");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("end");
    // After a blank line, the heading and then one /lst line per name follow the help, joined with
    // CRLF.
    QTest::newRow("two lists") << QStringLiteral("English")
                               << QStringList{QStringLiteral("CAC 40"), QStringLiteral("Dow")}
                               << QStringLiteral(
                                      "\r\n\r\navailable lists (with parameter):\r\n/lst,CAC 40\r\n/lst,Dow");
    QTest::newRow("een lijst") << QStringLiteral("Nederlands") << QStringList{QStringLiteral("AEX")}
                               << QStringLiteral("\r\n\r\nbeschikbare lijsten (met parameter):\r\n/lst,AEX");
    // With no names, the help still ends in its own last line.
    QTest::newRow("no list: no heading") << QStringLiteral("English") << QStringList{}
                                         << QStringLiteral("(a command line that is not valid).");
    QTest::newRow("geen lijst: geen kop")
        << QStringLiteral("Nederlands") << QStringList{} << QStringLiteral("2 (ongeldige opdrachtregel).");
}

void tst_CommandLine::helpWithListNames()
{
    QFETCH(QString, taal);
    QFETCH(QStringList, names);
    QFETCH(QString, end);
    const QString help = HelpWithListNames(CommandLineHelp(taal), names);
    // On failure, the last 80 characters of the help are shown.
    QVERIFY2(help.endsWith(end), qPrintable(help.right(80)));
    // The start of the help is kept unchanged.
    QVERIFY(help.startsWith(CommandLineHelp(taal).left(200)));
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
