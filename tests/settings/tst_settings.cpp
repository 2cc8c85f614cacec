#include "errorlog/ErrorHandler.h"
#include "settings/ExitSave.h"
#include "settings/ProgramPaths.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsLookup.h"
#include "settings/SettingsReader.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "state/Sources.h"
#include "support/ScriptedDialogs.h"
#include "support/SettingsGolden.h"
#include "support/TestHome.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QFile>
#include <QTest>

namespace {
const QByteArray CrLf("\r\n");

// Everything a start-up read needs, in a fresh home.
struct Reading {
    TestHome home;
    AppState state;
    ScriptedDialogs dialogs;
    ErrorHandler handler{state};
    ProgramPaths paths{state, home.folders};
    bool connected = true;
    SettingsReader reader{state, paths, Hooks()};

    Reading()
    {
        ApplyLanguageTexts(state, QStringLiteral("English"));
        installErrorSink(&handler);
        paths.SetProgramPaths();
    }
    ~Reading() { installErrorSink(nullptr); }

    SettingsWindowHooks Hooks()
    {
        SettingsWindowHooks hooks;
        hooks.connected = [this] { return connected; };
        hooks.centredPosition = [] { return std::pair<int, int>{4500, 3000}; };
        return hooks;
    }
    void writeSettings(const QByteArray& bytes)
    {
        home.write(QStringLiteral("config/Pricegleaner/settings.ini"), bytes);
    }
    QByteArray settings() const { return home.read(QStringLiteral("config/Pricegleaner/settings.ini")); }
    QByteArray errorLog() const { return home.read(QStringLiteral("Documents/PricegleanerError.log")); }
};

QByteArray Lines(std::initializer_list<const char*> lines, const QByteArray& end = CrLf)
{
    QByteArray text;
    for (const char* line : lines)
        text += QByteArray(line) + end;
    return text;
}
}  // namespace

class tst_Settings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("LC_ALL", "C.UTF-8"); }

    void lookup_data();
    void lookup();
    void lookupIgnoresLongFiles();
    void withSettingsLine_data();
    void withSettingsLine();
    void conversions_data();
    void conversions();
    void conversionErrors();

    void firstStartWritesDefaultFile();
    void newUserFileBytes();
    void newFileReadsBackToTheTable();
    void newFileAndMissingLinesDifferOnPurpose();
    void secondStartReadsQuietly();
    void unusableFilesAreReplaced_data();
    void unusableFilesAreReplaced();
    void lfOnlyFileReadsLikeCrLf();
    void tooManyLinesMeansEveryKeyMissing();
    void brokenBooleanStopsAtItsGroup();
    void decimalSignAndDelimiter_data();
    void decimalSignAndDelimiter();
    void fixedFileName_data();
    void fixedFileName();
    void modeListAndSource();
    void everySourceFromTheSettings_data();
    void everySourceFromTheSettings();
    void counters_data();
    void counters();
    void requestsAtOnce_data();
    void requestsAtOnce();
    void alphaVantageRateLimit_data();
    void alphaVantageRateLimit();
    void newFileAsksFourAtOnce();
    void noConnectionIsTold();
    void exitSave_data();
    void exitSave();
    void exitSaveOnlyWhenRemembering();
    void firstExitKeepsTheDefaultCounters();
    void firstExitBytes();
};

void tst_Settings::lookup_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("index");
    const QStringList file{QStringLiteral("Header=a=b"),
                           QStringLiteral("Show notifications =0"),
                           QStringLiteral("tiingo api key=lower"),
                           QStringLiteral("Tiingo API key=first"),
                           QStringLiteral("Tiingo API key=second"),
                           QStringLiteral("no separator here"),
                           QStringLiteral("Empty=")};
    QTest::newRow("first line of a twice-given key")
        << file << QStringLiteral("Tiingo API key") << true << QStringLiteral("first") << 3;
    QTest::newRow("value ends at a second =") << file << QStringLiteral("Header") << true << QStringLiteral("a") << 0;
    QTest::newRow("blank before = belongs to the key")
        << file << QStringLiteral("Show notifications") << false << QString() << -1;
    QTest::newRow("letter case matters") << file << QStringLiteral("Tiingo API Key") << false << QString() << -1;
    QTest::newRow("present but empty") << file << QStringLiteral("Empty") << true << QString() << 6;
    QTest::newRow("empty key") << file << QString() << false << QString() << -1;
}

void tst_Settings::lookup()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, key);
    QString value = QStringLiteral("stale");
    int index = -1;
    QTEST(ReadSettings(lines, key, QStringLiteral("="), value, index), "found");
    QTEST(value, "value");
    QTEST(index, "index");
}

void tst_Settings::lookupIgnoresLongFiles()
{
    QStringList lines(501, QStringLiteral("filler"));
    lines[500] = QStringLiteral("Taal=Nederlands");
    QString value;
    int index = 0;
    QVERIFY(ReadSettings(lines, QStringLiteral("Taal"), QStringLiteral("="), value, index));
    lines.append(QStringLiteral("one line too many"));
    QVERIFY(!ReadSettings(lines, QStringLiteral("Taal"), QStringLiteral("="), value, index));
}

void tst_Settings::withSettingsLine_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("replaced where it stands") << QStringLiteral("A=1\r\nTiingo API key=old\r\nB=2\r\n")
                                              << QStringLiteral("A=1\r\nTiingo API key=new\r\nB=2\r\n");
    QTest::newRow("the first of two, as it is read")
        << QStringLiteral("Tiingo API key=old\r\nTiingo API key=other\r\n")
        << QStringLiteral("Tiingo API key=new\r\nTiingo API key=other\r\n");
    QTest::newRow("missing: added at the end")
        << QStringLiteral("A=1\r\n\r\n") << QStringLiteral("A=1\r\nTiingo API key=new\r\n");
    QTest::newRow("a blank before = is another key")
        << QStringLiteral("Tiingo API key =old") << QStringLiteral("Tiingo API key =old\r\nTiingo API key=new\r\n");
    QTest::newRow("LF-only lines get CR LF")
        << QStringLiteral("A=1\nTiingo API key=\nB=2") << QStringLiteral("A=1\r\nTiingo API key=new\r\nB=2\r\n");
    QTest::newRow("empty file") << QString() << QStringLiteral("Tiingo API key=new\r\n");
}

void tst_Settings::withSettingsLine()
{
    QFETCH(QString, content);
    QTEST(WithSettingsLine(content, QStringLiteral("Tiingo API key"), QStringLiteral("new")), "expected");
}

void tst_Settings::conversions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("boolean");
    QTest::addColumn<int>("whole");
    QTest::newRow("True") << QStringLiteral("True") << true << 0;
    QTest::newRow("fALSE") << QStringLiteral("fALSE") << false << 0;
    QTest::newRow("1") << QStringLiteral("1") << true << 1;
    QTest::newRow("0") << QStringLiteral("0") << false << 0;
    QTest::newRow("-1") << QStringLiteral("-1") << true << -1;
    QTest::newRow("half rounds to even, down") << QStringLiteral("2.5") << true << 2;
    QTest::newRow("half rounds to even, up") << QStringLiteral("3.5") << true << 4;
}

void tst_Settings::conversions()
{
    QFETCH(QString, text);
    QTEST(ToBoolean(text), "boolean");
    QTEST(ToWholeNumber(text), "whole");
    QCOMPARE(ToWholeNumber(QStringLiteral("17abc")), 17);
    QCOMPARE(ToWholeNumber(QStringLiteral(" 1 2")), 12);  // blanks inside a number are skipped
    QCOMPARE(ToWholeNumber(QString()), 0);
    QVERIFY(IsExactlyTrue(QStringLiteral("True")) && IsExactlyTrue(QStringLiteral("1")));
    QVERIFY(!IsExactlyTrue(QStringLiteral("true")) && !IsExactlyTrue(QStringLiteral("-1")));
}

void tst_Settings::conversionErrors()
{
    for (const char* text : {"yes", "", "1x"}) {
        try {
            ToBoolean(QString::fromLatin1(text));
            QFAIL(text);
        } catch (const AppError& e) {
            QCOMPARE(e.number, 13);
        }
    }
}

void tst_Settings::firstStartWritesDefaultFile()
{
    Reading r;
    r.reader.ReadAndCorrectSettings();

    const QByteArray file = r.settings();
    QVERIFY(file.endsWith("WindowY-pos=3000\r\nRequests at once=4\r\n\r\n"));
    const QList<QByteArray> lines = file.chopped(4).split('\n');
    QCOMPARE(lines.size(), 58);
    for (const QByteArray& line : lines)
        QVERIFY2(line.endsWith('\r') || line == lines.last(), line.constData());
    const QByteArray opslag = "OpslagPad=" + r.home.path(QStringLiteral("Documents/Pricegleaner Downloads/")).toUtf8();
    QCOMPARE(lines[0], opslag + '\r');
    QCOMPARE(lines[1], "TempPad=" + r.home.path(QStringLiteral("tmp/")).toUtf8() + '\r');
    QCOMPARE(lines[6], QByteArray("TA-program=MetaStock ASCII 8 columns\r"));
    QCOMPARE(lines[14], QByteArray("Grouping=1\r"));
    QCOMPARE(lines[32], QByteArray("Fixed time=22,45\r"));
    QCOMPARE(lines[41], QByteArray("DlSource=Tiingo\r"));
    QCOMPARE(lines[55], QByteArray("WindowX-pos=4500\r"));
    QCOMPARE(QFile::permissions(r.state.sSettingsPath),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QVERIFY(QFile::exists(r.home.path(QStringLiteral("Documents/Pricegleaner Downloads"))));

    // One welcome that says what to do first, and no settings window.
    QCOMPARE(r.dialogs.notifications, QStringList{r.state.text(TextId::WelcomeInWindow)});
    QVERIFY(r.state.bFirstStart);
    QVERIFY(r.state.bOverWriteFiles);  // as the new file says, before it is read again
    QVERIFY(r.state.bHist && r.state.bList && !r.state.bVandaag);
    QCOMPARE(r.state.iYearStart, 18);
    QCOMPARE(r.state.iMonthStart, 10);
    QCOMPARE(r.state.iDayEnd, Clock::today().day() - 1);
    QVERIFY(r.errorLog().isEmpty());
}

void tst_Settings::newUserFileBytes()
{
    Reading r;
    r.reader.ReadAndCorrectSettings();
    QVERIFY(MatchesSettingsGolden(r.settings(), QStringLiteral("new-user.ini"), r.home.path()));
}

// A new user's file holds the settings table's new-file lines, in the table's order, each with the
// table's value where the machine does not decide it.
void tst_Settings::newFileReadsBackToTheTable()
{
    Reading r;
    r.reader.ReadAndCorrectSettings();
    QStringList lines = QString::fromUtf8(r.settings()).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.takeLast(), QString());
    QList<const SettingRow*> rows;
    for (const SettingRow& row : SettingRows()) {
        if (row.newFile)
            rows << &row;
    }
    QCOMPARE(lines.size(), rows.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QCOMPARE(lines[i].section(u'=', 0, 0), QLatin1String(rows[i]->name));
        if (rows[i]->newFile != FilledIn)
            QCOMPARE(lines[i].section(u'=', 1), QLatin1String(rows[i]->newFile));
    }
}

// Where a new file's value and a missing line's meaning differ, a new file reads as its value and
// an older file without the line as it always did.
void tst_Settings::newFileAndMissingLinesDifferOnPurpose()
{
    Reading r;
    r.reader.ReadAndCorrectSettings();
    r.reader.ReadAndCorrectSettings();
    QCOMPARE(r.state.sDLtime, QStringLiteral("22,45"));
    QVERIFY(!r.state.bOneFilePerStock);
    QCOMPARE(r.state.sMktStackRemaining, QStringLiteral("0"));
    QCOMPARE(r.state.iYearStart, 18);
    QVERIFY(r.state.bOverWriteFiles);

    r.writeSettings(Lines({"OpslagPad=/q/"}));
    r.reader.ReadAndCorrectSettings();
    QCOMPARE(r.state.sDLtime, QStringLiteral("23,30"));
    QVERIFY(r.state.bOneFilePerStock);
    QCOMPARE(r.state.sMktStackRemaining, QStringLiteral("100"));
    QCOMPARE(r.state.iYearStart, 0);
    QVERIFY(!r.state.bOverWriteFiles);
}

void tst_Settings::secondStartReadsQuietly()
{
    Reading r;
    r.reader.ReadAndCorrectSettings();
    const QByteArray written = r.settings();
    r.dialogs.notifications.clear();

    r.reader.ReadAndCorrectSettings();
    QVERIFY(r.dialogs.notifications.isEmpty());
    QCOMPARE(r.settings(), written);
    // Where the default file and a missing key disagree, the file wins.
    QCOMPARE(r.state.sDLtime, QStringLiteral("22,45"));
    QVERIFY(!r.state.bOneFilePerStock);
    QCOMPARE(r.state.source, Source::Tiingo);
    QCOMPARE(r.state.strDelimiter, QStringLiteral(","));
    QCOMPARE(r.state.iYearEnd, 18);
    QVERIFY(r.state.bCheckForUpdates);
    QCOMPARE(r.state.sMktStackRemaining, QStringLiteral("0"));
}

void tst_Settings::unusableFilesAreReplaced_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("one line without a line end") << QByteArray("Taal=Nederlands");
    QTest::newRow("empty file") << QByteArray();
}

void tst_Settings::unusableFilesAreReplaced()
{
    QFETCH(QByteArray, content);
    Reading r;
    r.writeSettings(content);
    r.reader.ReadAndCorrectSettings();
    QVERIFY(r.settings().startsWith("OpslagPad="));
    QCOMPARE(r.dialogs.notifications, QStringList{r.state.text(TextId::DefaultSettingsActive)});
    QVERIFY(!r.state.bFirstStart);
}

void tst_Settings::lfOnlyFileReadsLikeCrLf()
{
    const auto file = [](const QByteArray& end) {
        return Lines({"Taal=Nederlands", "OpslagPad=/quotes/", "Scheiding=;", "Today=1", "CompleteList=0", "Fund=3",
                      "Market Stack API key=abcdefghij", "DlSource=MarketStack", "Header=Datum,Slot"},
                     end);
    };
    Reading crlf;
    crlf.writeSettings(file(CrLf));
    crlf.reader.ReadAndCorrectSettings();
    Reading lf;
    lf.writeSettings(file("\n"));
    lf.reader.ReadAndCorrectSettings();

    for (Reading* r : {&crlf, &lf}) {
        QCOMPARE(r->state.strTaal, QStringLiteral("Nederlands"));
        QCOMPARE(r->state.strOpslagPad, QStringLiteral("/quotes/"));
        QCOMPARE(r->state.strDelimiter, QStringLiteral(";"));
        QVERIFY(r->state.bVandaag && !r->state.bList);
        QCOMPARE(r->state.iFundIndex, 3);
        QCOMPARE(r->state.sMktStackAPIkey, QStringLiteral("abcdefghij"));
        QCOMPARE(r->state.source, Source::MarketStack);
        QCOMPARE(r->state.strHeaderText, QStringLiteral("Datum,Slot"));
        QVERIFY(r->dialogs.notifications.isEmpty());
        QCOMPARE(r->state.text(TextId::QuotaUsed), QStringLiteral("(Gebruikt: "));
    }
    // A file edited on Linux is read, never replaced by the defaults.
    QCOMPARE(lf.settings(), file("\n"));
}

void tst_Settings::tooManyLinesMeansEveryKeyMissing()
{
    Reading r;
    QByteArray big = Lines({"OpslagPad=/quotes/", "Scheiding=;"});
    for (int i = 0; i < 500; ++i)
        big += "filler=" + QByteArray::number(i) + CrLf;
    r.writeSettings(big);
    r.reader.ReadAndCorrectSettings();
    QCOMPARE(r.state.strOpslagPad, r.home.path(QStringLiteral("Documents/Pricegleaner Downloads/")));
    QCOMPARE(r.state.strDelimiter, QStringLiteral(","));
    QVERIFY(!r.state.bSettingsCorrected);
    QCOMPARE(r.dialogs.notifications, QStringList{r.state.text(TextId::InvalidSettings)});
    QCOMPARE(r.settings(), big);
}

void tst_Settings::brokenBooleanStopsAtItsGroup()
{
    Reading r;
    r.state.bOverWriteFiles = true;  // a value from before; the keys after the broken one keep theirs
    r.state.sTiingoAPIkey = QStringLiteral("kept");
    r.connected = false;
    r.writeSettings(Lines({"Tiingo API key=0123456789abcdef", "Password=hunter2", "OneFilePerStock=maybe",
                           "Overwrite=0", "OpslagPad=/q/"}));
    r.reader.ReadAndCorrectSettings();

    QVERIFY(r.state.bOverWriteFiles);
    QCOMPARE(r.state.sTiingoAPIkey, QStringLiteral("kept"));
    QCOMPARE(r.state.strOpslagPad, QStringLiteral("/q/"));
    // One report, at the file-arrangement group; no "invalid settings" notice, no connection check.
    const QString log = QString::fromUtf8(r.errorLog());
    QCOMPARE(log.count(QStringLiteral("Sub-procedure: frmPricegleaner.ReadSettings")), 1);
    QVERIFY(log.contains(QStringLiteral("\r\nError: 13; Type mismatch")));
    QVERIFY(log.contains(QStringLiteral("\r\niPos =  60\r\n")));
    QVERIFY(log.contains(QStringLiteral("Tiingo API key=********\r\n")));
    QVERIFY(log.contains(QStringLiteral("Password=********\r\n")));
    QVERIFY(!log.contains(QStringLiteral("0123456789abcdef")) && !log.contains(QStringLiteral("hunter2")));
    // The mail question is answered Yes, and no mail program opens here: that is said too.
    QCOMPARE(r.dialogs.notifications.size(), 2);
    QCOMPARE(r.dialogs.notifications[0], ErrorWrittenText(r.state));
    QVERIFY(r.dialogs.notifications[1].startsWith(r.state.text(TextId::NoProgramOpens)));
}

void tst_Settings::decimalSignAndDelimiter_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("decimalDot");
    QTest::addColumn<QString>("delimiter");
    QTest::newRow("comma, spreadsheet with dot")
        << Lines({"Decimaal=,", "TA-program=Excel , .", "Scheiding=tab"}) << true << QStringLiteral("\t");
    QTest::newRow("comma, spreadsheet with comma")
        << Lines({"Decimaal=,", "TA-program=Excel ; ,", "Scheiding="}) << false << QString();
    QTest::newRow("comma, other program")
        << Lines({"Decimaal=,", "TA-program=Plotkeeper"}) << false << QStringLiteral(",");
    QTest::newRow("comma, no program line") << Lines({"Decimaal=,"}) << true << QStringLiteral(",");
}

void tst_Settings::decimalSignAndDelimiter()
{
    QFETCH(QByteArray, file);
    Reading r;
    r.writeSettings(file + Lines({"OpslagPad=/q/"}));
    r.reader.ReadAndCorrectSettings();
    QTEST(r.state.bDecimalDot, "decimalDot");
    QTEST(r.state.strDelimiter, "delimiter");
}

void tst_Settings::fixedFileName_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("read");
    QTest::newRow("a plain name") << QByteArray("Quotes..today") << QStringLiteral("Quotes..today");
    QTest::newRow("up two folders") << QByteArray("../../ESC2") << QString();
    QTest::newRow("into a folder") << QByteArray("sub/ESC2") << QString();
    QTest::newRow("backslash") << QByteArray("..\\ESC2") << QString();
    QTest::newRow("dot dot") << QByteArray("..") << QString();
}

// A fixed file name that would lead out of the storage folder is refused where it is read.
void tst_Settings::fixedFileName()
{
    QFETCH(QByteArray, value);
    Reading r;
    r.writeSettings(Lines({"OpslagPad=/q/", "Automatic file name=0"}) + "Fixed file name=" + value + CrLf);
    r.reader.ReadAndCorrectSettings();
    QTEST(r.state.strFixedFilename, "read");
}

void tst_Settings::modeListAndSource()
{
    Reading r;
    r.writeSettings(Lines({"OpslagPad=/q/", "Today=true", "CompleteList=1", "Show notifications =0",
                           "DlSource=Somewhere", "Last used list= -2", "Fund=2.5", "Alpha Vantage Paid="}));
    r.reader.ReadAndCorrectSettings();
    QVERIFY(r.state.bHist && !r.state.bVandaag);  // "true" is not exactly "True"
    QVERIFY(r.state.bList);
    QVERIFY(r.state.bShowNotif);
    QCOMPARE(r.state.source, std::nullopt);  // an unknown source changes nothing
    QCOMPARE(r.state.sLastUsedList, QStringLiteral("0"));
    QCOMPARE(r.state.iFundIndex, 2);
    QVERIFY(!r.state.bAlphaVpaid);
}

void tst_Settings::everySourceFromTheSettings_data()
{
    // Spelled out as users' files hold them: a source's settings name or key line renamed in the
    // program would lose every user's choice of source or key.
    QTest::addColumn<Source>("source");
    QTest::addColumn<QByteArray>("sourceLine");
    QTest::addColumn<QByteArray>("keyLine");  // empty: no account
    QTest::addColumn<QByteArray>("savedLine");
    QTest::newRow("tiingo") << Source::Tiingo << QByteArray("DlSource=Tiingo") << QByteArray("Tiingo API key")
                            << QByteArray("DlSource=Tiingo");
    QTest::newRow("av") << Source::AlphaVantage << QByteArray("DlSource=AlphaV") << QByteArray("Alpha Vantage API Key")
                        << QByteArray("DlSource=AlphaV");
    QTest::newRow("mktdata") << Source::MarketData << QByteArray("DlSource=MarketData")
                             << QByteArray("Market Data API key") << QByteArray("DlSource=MarketData");
    QTest::newRow("mktstack") << Source::MarketStack << QByteArray("DlSource=MarketStack")
                              << QByteArray("Market Stack API key") << QByteArray("DlSource=MarketStack");
    QTest::newRow("eodhd") << Source::EodHd << QByteArray("DlSource=EodHd") << QByteArray("EODHD API key")
                           << QByteArray("DlSource=EodHd");
    // Chosen only on the command line: its name chooses nothing, and the exit save keeps Alpha
    // Vantage's name in its place.
    QTest::newRow("mktwatch") << Source::MarketWatch << QByteArray("DlSource=MarketWatch") << QByteArray()
                              << QByteArray("DlSource=AlphaV");
}

// A source is chosen by its settings name, its key read from its own line, and the exit save
// writes the source's name back as it was read.
void tst_Settings::everySourceFromTheSettings()
{
    QFETCH(Source, source);
    QFETCH(QByteArray, sourceLine);
    QFETCH(QByteArray, keyLine);
    QFETCH(QByteArray, savedLine);
    QByteArray file = Lines({"OpslagPad=/q/"}) + sourceLine + CrLf;
    if (!keyLine.isEmpty())
        file += keyLine + "=key-of-the-source" + CrLf;
    Reading r;
    r.writeSettings(file);
    r.reader.ReadAndCorrectSettings();
    const SourceRecord& record = RecordOf(source);
    QCOMPARE(r.state.source, record.settingsName ? std::optional<Source>(source) : std::nullopt);
    for (const SourceRecord& each : Sources()) {
        if (each.apiKey)
            QCOMPARE(r.state.*each.apiKey, each.source == source ? QStringLiteral("key-of-the-source") : QString());
    }
    r.state.source = source;
    const QStringList saved = ExitSettingsText(QString::fromUtf8(file), r.state, {}).split(QStringLiteral("\r\n"));
    QVERIFY(saved.contains(QString::fromUtf8(savedLine)));
}

void tst_Settings::counters_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("tiingo");
    QTest::addColumn<int>("alphaVantage");
    QTest::addColumn<QString>("marketStack");
    // The clock stands at 2024-01-31 18:00:00.
    QTest::newRow("an hour ago keeps the count")
        << Lines({"Tiingo Counter=7", "Tiingo Time Counter=2024-01-31 17:00:00", "Market Stack Used="}) << 7 << 5
        << QStringLiteral("0");
    QTest::newRow("3601 seconds ago resets it")
        << Lines({"Tiingo Counter=7", "Tiingo Time Counter=2024-01-31 16:59:59", "Market Stack Used=0"}) << 0 << 5
        << QStringLiteral("0");
    QTest::newRow("Alpha Vantage yesterday keeps")
        << Lines({"Alpha Vantage Counter=2024-01-30", "Market Stack Used=87"}) << 0 << 5 << QStringLiteral("87");
    QTest::newRow("Alpha Vantage the day before resets")
        << Lines({"Alpha Vantage Counter=2024-01-29"}) << 0 << 0 << QStringLiteral("100");
}

void tst_Settings::counters()
{
    QFETCH(QByteArray, lines);
    qputenv("PRICEGLEANER_NOW", "2024-01-31T18:00:00");
    Clock::reset();
    Reading r;
    r.state.iAlphaVantageCounter = 5;
    r.writeSettings(Lines({"OpslagPad=/q/"}) + lines);
    r.reader.ReadAndCorrectSettings();
    qunsetenv("PRICEGLEANER_NOW");
    Clock::reset();
    QTEST(r.state.iTiingoCounter, "tiingo");
    QTEST(r.state.iAlphaVantageCounter, "alphaVantage");
    QTEST(r.state.sMktStackRemaining, "marketStack");
    QVERIFY(r.errorLog().isEmpty());
}

void tst_Settings::requestsAtOnce_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("read");
    QTest::newRow("missing") << QByteArray() << 4;
    QTest::newRow("2") << Lines({"Requests at once=2"}) << 2;
    QTest::newRow("8") << Lines({"Requests at once=8"}) << 8;
    QTest::newRow("0 is the least") << Lines({"Requests at once=0"}) << 1;
    QTest::newRow("-3 is the least") << Lines({"Requests at once=-3"}) << 1;
    QTest::newRow("9 is the most") << Lines({"Requests at once=9"}) << 8;
    QTest::newRow("text") << Lines({"Requests at once=many"}) << 4;
    QTest::newRow("empty") << Lines({"Requests at once="}) << 4;
    QTest::newRow("blank after =") << Lines({"Requests at once= 6"}) << 6;
}

void tst_Settings::requestsAtOnce()
{
    QFETCH(QByteArray, line);
    Reading r;
    r.state.iRequestsAtOnceSetting = 0;
    r.writeSettings(Lines({"OpslagPad=/q/"}) + line);
    r.reader.ReadAndCorrectSettings();
    QTEST(r.state.iRequestsAtOnceSetting, "read");
    QVERIFY(r.dialogs.notifications.isEmpty());
}

void tst_Settings::alphaVantageRateLimit_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("read");
    QTest::newRow("a number") << Lines({"Alpha Vantage Rate Limit=150"}) << 150;
    QTest::newRow("blank after =") << Lines({"Alpha Vantage Rate Limit= 75"}) << 75;
    QTest::newRow("text: no number") << Lines({"Alpha Vantage Rate Limit=many"}) << 0;
}

// The limit of the Alpha Vantage account is read at start-up, so that a run on the paid plan keeps
// to its number a minute.
void tst_Settings::alphaVantageRateLimit()
{
    QFETCH(QByteArray, line);
    Reading r;
    r.state.iAlphaVantageRateLimit = -1;
    r.writeSettings(Lines({"OpslagPad=/q/", "Alpha Vantage Paid=True"}) + line);
    r.reader.ReadAndCorrectSettings();
    QVERIFY(r.state.bAlphaVpaid);
    QTEST(r.state.iAlphaVantageRateLimit, "read");
}

void tst_Settings::newFileAsksFourAtOnce()
{
    Reading r;
    r.reader.ReadAndCorrectSettings();
    r.state.iRequestsAtOnceSetting = 0;
    r.reader.ReadAndCorrectSettings();
    QCOMPARE(r.state.iRequestsAtOnceSetting, 4);
}

void tst_Settings::noConnectionIsTold()
{
    Reading r;
    r.connected = false;
    r.writeSettings(Lines({"OpslagPad=/q/"}));
    r.reader.ReadAndCorrectSettings();
    QVERIFY(!r.state.bConnected);
    QCOMPARE(r.dialogs.notifications, QStringList{r.state.text(TextId::NoInternetConnection)});
}

void tst_Settings::exitSave_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("expected");
    const QString counters = QStringLiteral(
        "DlSource=MarketData|Market Data Credits= 77|Tiingo Counter=0|Tiingo Time Counter=2024-01-31 18:00:00|"
        "Market Stack Used=55|EODHD Used=|Check for updates=False|");
    // As the settings window writes it: no counters; key names inside values stay as they are.
    QTest::newRow("settings window's file")
        << QStringLiteral("OpslagPad=/q/|Header=Code,DlSource,EODHD Used|Today=0|DayStart=1|Fund=2|Last used list=3|"
                          "Tiingo API key=abc|")
        << 1500
        << QStringLiteral("OpslagPad=/q/|Header=Code,DlSource,EODHD Used|Today=1|DayStart=4|Fund=7|Last used list=2|"
                          "Tiingo API key=abc|")
               + counters + QStringLiteral("WindowX-pos=1500|WindowY-pos=3000");
    // Keys in another order, by hand: the ninth line is an API key, and it stays.
    QTest::newRow("hand-edited order")
        << QStringLiteral("Last used list=1||a=1|b=2|c=3|d=4|e=5|f=6|g=7|Alpha Vantage API Key=secret|WindowX-pos=1|"
                          "Market Stack Used=9|EODHD Used=3|Tiingo Counter=8|windowy-pos=2|")
        << 1500
        << QStringLiteral("Last used list=2|a=1|b=2|c=3|d=4|e=5|f=6|g=7|Alpha Vantage API Key=secret|WindowX-pos=1500|"
                          "Market Stack Used=55|EODHD Used=|Tiingo Counter=0|WindowY-pos=3000|DlSource=MarketData|"
                          "Market Data Credits= 77|Tiingo Time Counter=2024-01-31 18:00:00|Check for updates=False|"
                          "WindowY-pos=3000");
    // No file at all, and a window entirely left of the screen.
    QTest::newRow("missing file, window off the left")
        << QString() << -9001 << counters + QStringLiteral("WindowX-pos=100|WindowY-pos=100|Last used list=2");
}

void tst_Settings::exitSave()
{
    QFETCH(QString, file);
    QFETCH(int, left);
    QFETCH(QString, expected);
    qputenv("PRICEGLEANER_NOW", "2024-01-31T18:00:00");
    Clock::reset();
    AppState state;
    state.source = Source::MarketData;
    state.sMktDataRateLimitRemaining = QStringLiteral("X-Api-Ratelimit-Remaining: 77");
    state.sMktStackRemaining = QStringLiteral("55");
    ExitSelection window;
    window.latestQuotes = true;
    window.dayStart = 4;
    window.fund = 7;
    window.list = 2;
    window.leftTwips = left;
    window.topTwips = 3000;
    window.widthTwips = 9000;
    const QString text = ExitSettingsText(file.replace(u'|', QStringLiteral("\r\n")), state, window);
    QCOMPARE(text, expected.replace(u'|', QStringLiteral("\r\n")));
}

void tst_Settings::firstExitKeepsTheDefaultCounters()
{
    Reading r;
    QVERIFY(r.reader.ReadAndCorrectSettings());
    QVERIFY(SaveSettingsOnExit(r.state, {}));
    const QByteArray saved = r.settings();
    for (const char* line :
         {"\r\nMarket Data Credits=100\r\n", "\r\nMarket Stack Used=0\r\n", "\r\nCheck for updates=True\r\n"})
        QVERIFY2(saved.contains(line), saved.constData());
}

void tst_Settings::firstExitBytes()
{
    qputenv("PRICEGLEANER_NOW", "2024-01-31T18:00:00");
    Clock::reset();
    Reading r;
    QVERIFY(r.reader.ReadAndCorrectSettings());
    r.state.source = Source::EodHd;
    r.state.sMktStackRemaining = QStringLiteral("41");
    ExitSelection window;
    window.latestQuotes = true;
    window.dayStart = 3;
    window.yearEnd = 6;
    window.fund = 2;
    window.list = 1;
    window.leftTwips = 1500;
    window.topTwips = 750;
    window.widthTwips = 9000;
    QVERIFY(SaveSettingsOnExit(r.state, window));
    QVERIFY(MatchesSettingsGolden(r.settings(), QStringLiteral("first-exit.ini"), r.home.path()));
    qunsetenv("PRICEGLEANER_NOW");
    Clock::reset();
}

void tst_Settings::exitSaveOnlyWhenRemembering()
{
    Reading r;
    const QByteArray before = Lines({"Today=0", "Last used list=0"});
    r.writeSettings(before);
    r.state.bRememberDownloadSettings = false;
    QVERIFY(!SaveSettingsOnExit(r.state, {}));
    r.state.bRememberDownloadSettings = true;
    r.state.bCmdLine = true;
    QVERIFY(!SaveSettingsOnExit(r.state, {}));
    QCOMPARE(r.settings(), before);

    r.state.bCmdLine = false;
    QVERIFY(SaveSettingsOnExit(r.state, {}));
    QVERIFY(r.settings().startsWith("Today=0\r\nLast used list=-1\r\nDlSource=AlphaV\r\n"));
    QVERIFY(r.settings().endsWith("WindowY-pos=0\r\n"));
    QCOMPARE(QFile::permissions(r.state.sSettingsPath) & 0x0077, 0);
}

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
