// Runs the real program headless against the fake data provider and compares every file it left in
// the storage and documents folders, name by name and byte by byte, with the expected files in
// tests/data/e2e/<case>/quotes and tests/data/e2e/<case>/Documents.
//
// Every case runs twice, with "Requests at once" at its default (4) and at 1 (one request after
// another, against a fake provider of its own, so that faults that come once come once to each),
// and both runs must leave the same files.
//
// Every run waits a second before it starts downloading, as unattended runs do, so all cases are
// started together (a few at a time) when the test starts, and each row then judges its own run.
// On a difference the files of the run are kept in e2e-actual/<case>/ of the working folder.
#include "HeadlessRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace {
const QString ListName = QStringLiteral("E2E");
const QStringList ListEntries = {QStringLiteral("AAPL,Apple Inc"), QStringLiteral("MSFT,Microsoft Corp"),
                                 QStringLiteral("IBM,Intl Business Machines")};

// A working day (quotes up to 2024-01-31) and the day after, whose last trading day is 2024-01-31.
const QString EveningOfJan31 = QStringLiteral("2024-01-31T18:00:00");
const QString EveningOfFeb1 = QStringLiteral("2024-02-01T18:00:00");

struct Source {
    const char* name;       // as in the case names
    QStringList arguments;  // the "/src" parameters
};
// EODHD is not accepted by the command-line check, but the evaluation reads the last "/src".
const Source Sources[] = {
    {"tiingo", {QStringLiteral("/src,tiingo")}},
    {"av", {QStringLiteral("/src,av")}},
    {"mktdata", {QStringLiteral("/src,mktdata")}},
    {"mktstack", {QStringLiteral("/src,mktstack")}},
    {"eodhd", {QStringLiteral("/src,av"), QStringLiteral("/src,eodhd")}},
};

struct Mode {
    const char* name;
    QStringList arguments;
    QString now;
};
const Mode Modes[] = {
    {"hist", {QStringLiteral("/date1,2024-01-26"), QStringLiteral("/date2,2024-01-31")}, EveningOfJan31},
    {"td", {QStringLiteral("/td")}, EveningOfJan31},
    {"yst", {QStringLiteral("/yst")}, EveningOfFeb1},
};

// Each arrangement with its own layout, so that the layouts are tried along the way.
struct Arrangement {
    const char* name;
    QStringList settings;
};
const Arrangement Arrangements[] = {
    {"stock",
     {QStringLiteral("OneFilePerStock=True"), QStringLiteral("All in one file=False"),
      QStringLiteral("Output-formaat=Code,0,Text,1,TextField,D,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,"),
      QStringLiteral("Datum-formaat=YYYY-MM-DD"), QStringLiteral("Scheiding=,"), QStringLiteral("Decimaal=."),
      QStringLiteral("Ascending dates=1"), QStringLiteral("AddHeader=1"),
      QStringLiteral("Header=Ticker,Per,Date,Open,High,Low,Close,Volume")}},
    {"allinone",
     {QStringLiteral("OneFilePerStock=False"), QStringLiteral("All in one file=True"), QStringLiteral("DLlistFN=True"),
      QStringLiteral("Output-formaat=Name,0,Code,1,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,"),
      QStringLiteral("Datum-formaat=YYYYMMDD"), QStringLiteral("Scheiding=,"), QStringLiteral("Decimaal=."),
      QStringLiteral("Ascending dates=0"), QStringLiteral("AddHeader=1"),
      QStringLiteral("Header=<NAME>,<TICKER>,<DTYYYYMMDD>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>")}},
    {"perdate",
     {QStringLiteral("OneFilePerStock=False"), QStringLiteral("All in one file=False"),
      QStringLiteral("Output-formaat=Code,0,Date,1,Open,2,High,3,Low,4,Close,5,Volume,6,"),
      QStringLiteral("Datum-formaat=DD-MM-YYYY"), QStringLiteral("Scheiding=;"), QStringLiteral("Decimaal=,"),
      QStringLiteral("Ascending dates=1"), QStringLiteral("AddHeader=0")}},
};

// Settings every case starts from; a case's own lines replace those with the same key.
QStringList BaseSettings(const HeadlessHome& home)
{
    // Any program name but the two spreadsheet ones leaves the decimal sign to "Decimaal".
    return {QStringLiteral("Taal=English"),
            QStringLiteral("TA-program= User format"),
            QStringLiteral("OpslagPad=") + home.storageFolder() + u'/',
            QStringLiteral("TempPad=") + home.tempFolder() + u'/',
            QStringLiteral("Automatic file name=True"),
            QStringLiteral("CodeFN=1"),
            QStringLiteral("NameFN=1"),
            QStringLiteral("DateFN=1"),
            QStringLiteral("Overwrite=0"),
            QStringLiteral("Append files=0"),
            QStringLiteral("File extension=csv"),
            QStringLiteral("RawData=False"),
            QStringLiteral("No quotes found=0"),
            QStringLiteral("Show notifications=1"),
            QStringLiteral("DlSource=Tiingo"),
            QStringLiteral("Tiingo API key=fake-key"),
            QStringLiteral("Alpha Vantage API Key=fake-key"),
            QStringLiteral("Market Data API key=fake-key"),
            QStringLiteral("Market Stack API key=fake-key"),
            QStringLiteral("EODHD API key=fake-key")};
}

QStringList Merged(QStringList lines, const QStringList& overrides)
{
    for (const QString& line : overrides) {
        const QString key = line.section(u'=', 0, 0) + u'=';
        bool replaced = false;
        for (QString& existing : lines)
            if (existing.startsWith(key)) {
                existing = line;
                replaced = true;
            }
        if (!replaced)
            lines << line;
    }
    return lines;
}

struct Case {
    QString name;
    QStringList arguments;
    QStringList settings;  // on top of BaseSettings
    QString now;
    int exitCode = 0;
    QStringList listEntries = ListEntries;
    // Lines the error log must hold; without any, no error log may appear. The log itself
    // differs from machine to machine, so it is not compared as a whole.
    QStringList errorLog = {};
    // Lists besides E2E ("name", entries); the first by name is the last used one.
    std::vector<std::pair<QString, QStringList>> otherLists = {};
    QString expected = {};  // the folder of expected files, when another case's
    QString endpoint = {};  // where the sources are, when not at the fake provider
    QStringList stderrHas = {};
    QString stderrLast = {};  // the last line of standard error, when it matters
    // Folders made (relative to the home) before the run, where the run wants to write a file.
    QStringList blocked = {};
    bool oneAtOnce = false;  // "Requests at once=1"; otherwise the line is left out (the default)
};

struct Outcome {
    std::unique_ptr<HeadlessHome> home;
    std::unique_ptr<QProcess> program;
    ProgramRun run;
};

// Codes the fake provider fails, each in its own way; the cases below put them in their lists.
const QStringList Faults = {
    QStringLiteral("NOPE=unknown"),    QStringLiteral("BOOM=http500"),       QStringLiteral("CUT=reset"),
    QStringLiteral("JUNK=garbage"),    QStringLiteral("VOID=empty"),         QStringLiteral("BLANK=leadingblank"),
    QStringLiteral("BOMB=bom"),        QStringLiteral("DOWN=maintenance"),   QStringLiteral("PLAIN=plain"),
    QStringLiteral("LIMIT=ratelimit"), QStringLiteral("FLAKY=once:http500"), QStringLiteral("BUSY=once:perminute"),
    QStringLiteral("OLD=old"),         QStringLiteral("BBB=forged"),         QStringLiteral("SLOW=slow:60000"),
    QStringLiteral("ESC=controlchars")};
// Nobody listens there: every request is refused.
const QString NobodyListens = QStringLiteral("http://127.0.0.1:9");

QStringList ListArguments(const QStringList& source, const QStringList& mode)
{
    return source + mode + QStringList{QStringLiteral("/lst,") + ListName};
}

// The cases as they are, then each again asking one code after another, named "<case>-1-at-once"
// and expecting the same files.
std::vector<Case> AtOnceAndOneByOne(std::vector<Case> cases)
{
    const size_t count = cases.size();
    for (size_t i = 0; i < count; ++i) {
        Case one = cases[i];
        one.name += QStringLiteral("-1-at-once");
        one.expected = cases[i].expected.isEmpty() ? cases[i].name : cases[i].expected;
        one.settings << QStringLiteral("Requests at once=1");
        one.oneAtOnce = true;
        cases.push_back(one);
    }
    return cases;
}

std::vector<Case> MatrixCases()
{
    std::vector<Case> cases;
    for (const Source& source : Sources)
        for (const Mode& mode : Modes)
            for (const Arrangement& arrangement : Arrangements)
                cases.push_back(
                    {QStringLiteral("%1-%2-%3")
                         .arg(QLatin1String(source.name), QLatin1String(mode.name), QLatin1String(arrangement.name)),
                     ListArguments(source.arguments, mode.arguments), arrangement.settings, mode.now});
    return cases;
}

std::vector<Case> SpecialCases()
{
    const QStringList stock = Arrangements[0].settings;
    const QStringList tiingo = {QStringLiteral("/src,tiingo")};
    const QStringList january = {QStringLiteral("/date1,2024-01-02"), QStringLiteral("/date2,2024-01-31")};
    const QStringList noQuotesLog = {QStringLiteral("No quotes found=1")};
    return {
        // The whole month of the samples, one file per stock.
        {QStringLiteral("tiingo-january-stock"), ListArguments(tiingo, january), stock, EveningOfJan31},
        // A code the source does not know between two good ones: the others are written and the
        // historical "no quotes" log names it.
        {QStringLiteral("failing-code"),
         ListArguments(tiingo, Modes[0].arguments),
         stock + noQuotesLog,
         EveningOfJan31,
         3,
         {QStringLiteral("AAPL,Apple Inc"), QStringLiteral("NOPE,No Such Company"),
          QStringLiteral("MSFT,Microsoft Corp")}},
        // Server error, reset connection, binary answer and an empty data set among good codes in
        // a latest-quotes run: the run goes on without Stop and the day log names the failures.
        {QStringLiteral("partial-failure"),
         ListArguments({QStringLiteral("/src,mktstack")}, Modes[1].arguments),
         Arrangements[2].settings + noQuotesLog,
         EveningOfJan31,
         3,
         {QStringLiteral("BOOM,Boom Corp"), QStringLiteral("AAPL,Apple Inc"), QStringLiteral("CUT,Cut Ltd"),
          QStringLiteral("JUNK,Junk Inc"), QStringLiteral("VOID,Void Co"), QStringLiteral("MSFT,Microsoft Corp")},
         {QStringLiteral("Sub-procedure: DownloadBas.GetHist\r\n"), QStringLiteral("Source = Marketstack\r\n")}},
        // Nothing at all to write: exit code 1 and the log.
        {QStringLiteral("no-quotes"),
         ListArguments(tiingo, Modes[0].arguments),
         stock + noQuotesLog,
         EveningOfJan31,
         1,
         {QStringLiteral("NOPE,No Such Company"), QStringLiteral("BOOM,Boom Corp")}},
        // The raw download kept in the storage folder, "csv" in its name turned into the extension.
        {QStringLiteral("raw-data"), ListArguments({QStringLiteral("/src,av")}, Modes[2].arguments),
         stock + QStringList{QStringLiteral("RawData=True"), QStringLiteral("File extension=txt")}, EveningOfFeb1},
        // Command lines the check refuses: nothing is downloaded and the exit code is 2.
        {QStringLiteral("no-dates"), ListArguments(tiingo, {}), stock, EveningOfJan31, 2},
        {QStringLiteral("start-without-end"), ListArguments(tiingo, {QStringLiteral("/date1,2024-01-26")}), stock,
         EveningOfJan31, 2},
        {QStringLiteral("eodhd-alone"), ListArguments({QStringLiteral("/src,eodhd")}, Modes[2].arguments), stock,
         EveningOfFeb1, 2},
        // "Auto shut down": after the files and the run's summary, the power-off (only printed:
        // every run here has PRICEGLEANER_SHUTDOWN=log).
        {QStringLiteral("auto-shut-down"),
         ListArguments(tiingo, january),
         stock + QStringList{QStringLiteral("Auto shut down=True")},
         EveningOfJan31,
         0,
         ListEntries,
         {},
         {},
         QStringLiteral("tiingo-january-stock"),
         {},
         {QStringLiteral("code(s) asked, 3 file(s) written in ")},
         QStringLiteral("Shutdown (log only): would power the computer off")},
    };
}

// Every code of a run is written or logged with its reason, and the run says how it ended.
std::vector<Case> AccountedCases()
{
    const QStringList stock = Arrangements[0].settings;
    const QStringList tiingo = {QStringLiteral("/src,tiingo")};
    const QStringList eodhd = Sources[4].arguments;
    const QStringList noQuotesLog = {QStringLiteral("No quotes found=1")};
    auto entries = [](std::initializer_list<const char*> codes) {
        QStringList list;
        for (const char* code : codes)
            list << QString::fromLatin1(code) + QStringLiteral(",") + QString::fromLatin1(code) + QStringLiteral(" Co");
        return list;
    };
    std::vector<Case> cases;
    // The list the command line names, not the last used one; all in one file named after it.
    Case twoLists{QStringLiteral("two-lists"), ListArguments(tiingo, Modes[0].arguments), Arrangements[1].settings,
                  EveningOfJan31};
    twoLists.otherLists = {{QStringLiteral("A first list"), {QStringLiteral("IBM,Intl Business Machines")}}};
    twoLists.expected = QStringLiteral("tiingo-hist-allinone");
    cases.push_back(twoLists);
    // One ticker that is not in the list.
    cases.push_back({QStringLiteral("fund-outside-list"),
                     tiingo + Modes[0].arguments + QStringList{QStringLiteral("/fnd,MSFT,Microsoft")},
                     stock,
                     EveningOfJan31,
                     0,
                     {QStringLiteral("AAPL,Apple Inc")}});
    // Answers that begin with an empty line or a byte-order mark keep their own code and file.
    cases.push_back({QStringLiteral("eodhd-leading-blank"), ListArguments(eodhd, Modes[0].arguments), stock,
                     EveningOfJan31, 0, entries({"MSFT", "BLANK", "BOMB"})});
    // Market Data's plain layout is converted like its human-readable one.
    cases.push_back({QStringLiteral("mktdata-plain"),
                     ListArguments({QStringLiteral("/src,mktdata")}, Modes[0].arguments), stock, EveningOfJan31, 0,
                     entries({"PLAIN", "MSFT"})});
    // An unknown code's "NA" answer of EODHD's real-time quotes is recorded.
    Case na{
        QStringLiteral("eodhd-na"), ListArguments(eodhd, Modes[1].arguments), stock + noQuotesLog, EveningOfJan31, 3,
        entries({"AAPL", "NOPE"})};
    cases.push_back(na);
    // Every kind of failure among good codes: the good ones written exactly, every other code
    // logged once with its reason, one summary line.
    Case mix{QStringLiteral("every-failure-kind"),
             ListArguments(tiingo, Modes[0].arguments),
             stock + noQuotesLog,
             EveningOfJan31,
             3,
             entries({"AAPL", "NOPE", "BOOM", "CUT", "JUNK", "VOID", "DOWN", "BLANK", "FLAKY", "BUSY", "MSFT"}),
             {QStringLiteral("Sub-procedure: DownloadBas.GetHist\r\n")}};
    mix.stderrHas = {QStringLiteral("11 code(s) asked, 5 file(s) written in ")};
    cases.push_back(mix);
    // Tiingo's latest quotes in one request: a code its answer leaves out is logged with that reason.
    Case leftOut{QStringLiteral("tiingo-td-left-out"),
                 ListArguments(tiingo, Modes[1].arguments),
                 stock + noQuotesLog,
                 EveningOfJan31,
                 3,
                 {QStringLiteral("AAPL,Apple Inc"), QStringLiteral("NOPE,No Such Company"),
                  QStringLiteral("MSFT,Microsoft Corp")}};
    leftOut.stderrHas = {QStringLiteral("3 code(s) asked, 2 file(s) written in "),
                         QStringLiteral("1 code(s) failed: no quotes: not in the source's answer (1); see ")};
    cases.push_back(leftOut);
    // Alpha Vantage's daily limit: the codes after it are not asked, but recorded.
    Case limit{QStringLiteral("av-daily-limit"),
               ListArguments({QStringLiteral("/src,av")}, Modes[2].arguments),
               stock + noQuotesLog,
               EveningOfFeb1,
               3,
               entries({"AAPL", "LIMIT", "MSFT", "IBM"})};
    limit.stderrHas = {QStringLiteral("4 code(s) asked, 2 file(s) written in ")};
    cases.push_back(limit);
    // An answer holding terminal control characters: the "no quotes" log and the summary on
    // standard error show them replaced (every case is checked for a raw one on standard error).
    Case control{QStringLiteral("control-characters"),
                 ListArguments(tiingo, Modes[0].arguments),
                 stock + noQuotesLog,
                 EveningOfJan31,
                 3,
                 entries({"AAPL", "ESC"})};
    control.stderrHas = {QString::fromUtf16(u"1 code(s) failed: Error:\uFFFD]0;owned\uFFFD\uFFFD[2J gone\uFFFD "
                                            u"\uFFFD1Amoved (1); see ")};
    cases.push_back(control);
    // A key the source refuses: nothing written, the reason said, exit code 1.
    Case key{QStringLiteral("wrong-key"), ListArguments(tiingo, Modes[0].arguments),
             stock + QStringList{QStringLiteral("Tiingo API key=not-the-key")}, EveningOfJan31, 1};
    key.stderrHas = {QStringLiteral("3 code(s) asked, 0 file(s) written in ")};
    cases.push_back(key);
    // The service cannot be reached: three codes tried, the rest recorded as not asked.
    Case down{QStringLiteral("service-down"),
              ListArguments(tiingo, Modes[0].arguments),
              stock + noQuotesLog,
              EveningOfJan31,
              1,
              entries({"AAPL", "MSFT", "IBM", "ORCL", "SAP"}),
              {QStringLiteral("Sub-procedure: DownloadBas.GetHist\r\n")}};
    down.endpoint = NobodyListens;
    down.stderrHas = {QStringLiteral("5 code(s) asked, 0 file(s) written in ")};
    cases.push_back(down);
    // A stock's file that cannot be written (a folder has its name, as a full disk would refuse
    // it): the other stocks are written, this one is recorded with the system's reason.
    const QStringList overwrite = {QStringLiteral("Overwrite=1")};
    Case unwritten{QStringLiteral("file-not-written"), ListArguments(tiingo, Modes[0].arguments),
                   stock + noQuotesLog + overwrite, EveningOfJan31, 3};
    unwritten.blocked = {QStringLiteral("quotes/2024-01-31 - MSFT - Microsoft Corp.csv")};
    unwritten.errorLog = {QStringLiteral("Sub-procedure: DiskRWBas.WriteFileToDisk\r\n")};
    unwritten.stderrHas = {QStringLiteral("3 code(s) asked, 2 file(s) written in "),
                           QStringLiteral("1 code(s) failed: file not written: ")};
    cases.push_back(unwritten);
    // All stocks in one file that cannot be written: every stock is recorded, nothing written.
    Case allUnwritten{QStringLiteral("all-in-one-not-written"), ListArguments(tiingo, Modes[0].arguments),
                      Arrangements[1].settings + noQuotesLog + overwrite, EveningOfJan31, 1};
    allUnwritten.blocked = {QStringLiteral("quotes/E2E.csv")};
    allUnwritten.errorLog = unwritten.errorLog;
    allUnwritten.stderrHas = {QStringLiteral("3 code(s) failed: file not written: ")};
    cases.push_back(allUnwritten);
    // Neither log can be written: the error and why the log failed go to standard error, and the
    // summary does not point at a log that is not there.
    Case noLogs{QStringLiteral("logs-not-writable"),
                ListArguments(tiingo, Modes[0].arguments),
                stock + noQuotesLog,
                EveningOfJan31,
                3,
                entries({"AAPL", "NOPE"})};
    noLogs.blocked = {QStringLiteral("Documents/PricegleanerError.log"),
                      QStringLiteral("Documents/Pricegleaner-Hist.log")};
    noLogs.stderrHas = {QStringLiteral("Pricegleaner-Hist.log); the error log "),
                        QStringLiteral("PricegleanerError.log cannot be written ("),
                        QStringLiteral("1 code(s) failed: No data found for this ticker. (1).")};
    cases.push_back(noLogs);
    // An answer whose quotes all lie outside the dates asked is logged, not lost.
    Case outside{QStringLiteral("answer-outside-range"),
                 ListArguments(tiingo, Modes[0].arguments),
                 stock + noQuotesLog,
                 EveningOfJan31,
                 3,
                 entries({"OLD", "ZOK"})};
    outside.stderrHas = {QStringLiteral("2 code(s) asked, 1 file(s) written in "),
                         QStringLiteral("1 code(s) failed: no quotes in the answer for the dates asked (1); see ")};
    cases.push_back(outside);
    // A line in BBB's answer shaped like IBM's record start: the quote after it stays BBB's, and
    // IBM's file, written before, keeps IBM's own quotes. That quote (a close of 1 among closes
    // of 175) makes the check log name BBB.
    Case forged{QStringLiteral("forged-record-start"),
                ListArguments(tiingo, Modes[0].arguments),
                stock,
                EveningOfJan31,
                0,
                {QStringLiteral("IBM,Intl Business Machines"), QStringLiteral("BBB,Bee Bee")}};
    forged.stderrHas = {QStringLiteral("2 code(s) asked, 2 file(s) written in ")};
    cases.push_back(forged);
    return cases;
}
}  // namespace

class tst_DownloadE2e : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void arrangements_data() { addRows(AtOnceAndOneByOne(MatrixCases())); }
    void arrangements() { judge(); }
    void special_data() { addRows(AtOnceAndOneByOne(SpecialCases())); }
    void special() { judge(); }
    void accounted_data() { addRows(AtOnceAndOneByOne(AccountedCases())); }
    void accounted() { judge(); }
    void fileSizeLimitFailsTheWrite();
    void undecodableStorageFolderCreatesNothing();
    void stopSignalEndsTheRunCleanly_data();
    void stopSignalEndsTheRunCleanly();
    void closedStandardErrorDoesNotEndTheRun();
    void listThatIsADeviceIsRefused();
    void retryAsksTheFailedCodesAlone();

private:
    void addRows(const std::vector<Case>& cases);
    void judge();
    void start(const Case& c);

    std::unique_ptr<FakeProviderProcess> m_provider;
    std::unique_ptr<FakeProviderProcess> m_oneAtOnceProvider;  // the provider of the runs at 1
    std::map<QString, Case> m_cases;
    std::map<QString, Outcome> m_outcomes;
};

void tst_DownloadE2e::initTestCase()
{
    QVERIFY(QFile::exists(qEnvironmentVariable("PRICEGLEANER_BINARY")));
    m_provider = std::make_unique<FakeProviderProcess>(Faults);
    m_oneAtOnceProvider = std::make_unique<FakeProviderProcess>(Faults);
    QVERIFY2(!m_provider->endpoint().isEmpty(), "the fake provider did not start");
    QVERIFY2(!m_oneAtOnceProvider->endpoint().isEmpty(), "the second fake provider did not start");

    std::vector<Case> all = AtOnceAndOneByOne(MatrixCases());
    for (const std::vector<Case>& more : {SpecialCases(), AccountedCases()}) {
        const std::vector<Case> both = AtOnceAndOneByOne(more);
        all.insert(all.end(), both.begin(), both.end());
    }
    // A few runs at a time: each spends most of its time waiting.
    constexpr size_t Together = 6;
    for (size_t first = 0; first < all.size(); first += Together) {
        const size_t end = std::min(all.size(), first + Together);
        for (size_t i = first; i < end; ++i)
            start(all[i]);
        for (size_t i = first; i < end; ++i) {
            Outcome& outcome = m_outcomes[all[i].name];
            QProcess& program = *outcome.program;
            if (!program.waitForFinished(30000)) {
                program.kill();
                program.waitForFinished();
                outcome.run = {-1, QString(), QStringLiteral("the program did not finish within 30 seconds")};
                continue;
            }
            outcome.run = {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
                           QString::fromUtf8(program.readAllStandardOutput()),
                           QString::fromUtf8(program.readAllStandardError())};
            outcome.program.reset();
        }
    }
}

// A file-size limit (ulimit -f) makes the download file's write fail with its error, reported as
// such, instead of ending the program with a signal.
void tst_DownloadE2e::fileSizeLimitFailsTheWrite()
{
    HeadlessHome home;
    home.writeSettings(Merged(BaseSettings(home), Arrangements[0].settings));
    home.writeList(ListName, ListEntries);
    QProcess program;
    home.prepare(program, ListArguments({QStringLiteral("/src,tiingo")}, Modes[0].arguments), m_provider->endpoint(),
                 EveningOfJan31);
    program.setChildProcessModifier([] {
        const rlimit limit{2000, 2000};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    program.start();
    QVERIFY(program.waitForFinished(30000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(err.contains(QStringLiteral("error in DownloadBas.GetHist (step 70): Device I/O error")), qPrintable(err));
    // The answer the limit cut short was taken out of the download file whole: no broken row.
    QVERIFY2(!err.contains(QStringLiteral("without a valid date")), qPrintable(err));
}

// A storage folder setting with bytes that are not UTF-8 is an error that says so; no folder of a
// mangled name is created and nothing is written.
void tst_DownloadE2e::undecodableStorageFolderCreatesNothing()
{
    HeadlessHome home;
    const QString folderLine = QStringLiteral("OpslagPad=") + home.storageFolder() + u'/';
    QByteArray settings =
        (Merged(BaseSettings(home), Arrangements[0].settings).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
            .toUtf8();
    // The folder's name in Windows-1252, as an editor on Windows saves it.
    settings.replace(folderLine.toUtf8(), "OpslagPad=" + home.path().toUtf8() + "/Soci\xe9t\xe9/");
    home.write(QStringLiteral(".config/Pricegleaner/settings.ini"), settings);
    home.writeList(ListName, ListEntries);
    const QStringList before = QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const ProgramRun run = home.run(ListArguments({QStringLiteral("/src,tiingo")}, Modes[0].arguments),
                                    m_provider->endpoint(), EveningOfJan31);
    QVERIFY2(run.err.contains(QStringLiteral("\"OpslagPad\" is not valid UTF-8")), qPrintable(run.err));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

void tst_DownloadE2e::stopSignalEndsTheRunCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

// A signal to stop while an answer is awaited ends the run as Stop does, asking nobody: what was
// downloaded is written, the codes not done are recorded and summed up, nothing temporary stays
// behind, and what an earlier run wrote is as it was.
void tst_DownloadE2e::stopSignalEndsTheRunCleanly()
{
    QFETCH(int, signal);
    HeadlessHome home;
    home.writeSettings(
        Merged(BaseSettings(home), Arrangements[0].settings + QStringList{QStringLiteral("Overwrite=1")}));
    // Asked in this order, as the ticker selector sorts them.
    home.writeList(ListName, {QStringLiteral("AAPL,Apple Inc"), QStringLiteral("SLOW,Slow Co"),
                              QStringLiteral("XOM,Exxon Mobil")});
    const QString earlier = QStringLiteral("quotes/2024-01-31 - XOM - Exxon Mobil.csv");
    home.write(earlier, "an earlier run's quotes\r\n");
    QProcess program;
    home.prepare(program, ListArguments({QStringLiteral("/src,tiingo")}, Modes[0].arguments), m_provider->endpoint(),
                 EveningOfJan31);
    program.start();
    // The first answer is in the download file: the program waits for the slow one now, or soon.
    const auto downloading = [&home] {
        const QMap<QString, QByteArray> files = FilesIn(home.tempFolder());
        return files.size() == 1 && files.first().endsWith('\n');
    };
    QTRY_VERIFY_WITH_TIMEOUT(downloading(), 20000);
    QVERIFY(AskOwnProgramToStop(program, signal));
    QVERIFY(program.waitForFinished(20000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 3, qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("3 code(s) asked, 1 file(s) written in ")), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("2 code(s) failed: not asked: stopped by a signal (2)")), qPrintable(err));
    QVERIFY2(!err.contains(QStringLiteral("Save what has been downloaded?")), qPrintable(err));
    QVERIFY2(FilesIn(home.tempFolder()).isEmpty(), qPrintable(FilesIn(home.tempFolder()).keys().join(u' ')));
    const QStringList stored = FilesIn(home.storageFolder()).keys();
    QCOMPARE(stored.filter(QStringLiteral(".pgpart")), QStringList());
    QVERIFY(stored.contains(QStringLiteral("2024-01-31 - AAPL - Apple Inc.csv")));
    QCOMPARE(home.read(earlier), QByteArray("an earlier run's quotes\r\n"));
}

// With standard error a pipe nobody reads any more, the first message (here the list's correction,
// before any download) costs the message, not the run.
void tst_DownloadE2e::closedStandardErrorDoesNotEndTheRun()
{
    HeadlessHome home;
    home.writeSettings(Merged(BaseSettings(home), Arrangements[0].settings));
    home.writeList(ListName, {QStringLiteral("AAPL,Apple Inc"), QString(), QStringLiteral("MSFT,Microsoft Corp")});
    QProcess program;
    home.prepare(program, ListArguments({QStringLiteral("/src,tiingo")}, Modes[0].arguments), m_provider->endpoint(),
                 EveningOfJan31);
    program.setChildProcessModifier([] {
        int ends[2];
        if (pipe(ends) == 0) {
            close(ends[0]);
            dup2(ends[1], STDERR_FILENO);
            close(ends[1]);
        }
        // As a shell starts it, whatever this test ignores.
        std::signal(SIGPIPE, SIG_DFL);
    });
    program.start();
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(FilesIn(home.storageFolder()).keys(),
             (QStringList{QStringLiteral("2024-01-31 - AAPL - Apple Inc.csv"),
                          QStringLiteral("2024-01-31 - MSFT - Microsoft Corp.csv")}));
}

// A list whose file is a device that never ends is refused with its reason, not read for ever.
void tst_DownloadE2e::listThatIsADeviceIsRefused()
{
    HeadlessHome home;
    home.writeSettings(Merged(BaseSettings(home), Arrangements[0].settings));
    home.writeList(ListName, ListEntries);
    const QString zero = home.path(QStringLiteral(".local/share/Pricegleaner/Zero List.csv"));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
    const ProgramRun run = home.run({QStringLiteral("/src,tiingo"), QStringLiteral("/td"), QStringLiteral("/lst,Zero")},
                                    m_provider->endpoint(), EveningOfJan31);
    QVERIFY2(run.err.contains(zero
                              + QStringLiteral(" is not a regular file (a device, a pipe or a socket) and is not "
                                               "read")),
             qPrintable(run.err));
    QVERIFY2(run.exitCode == 1, qPrintable(run.err));
    QVERIFY(FilesIn(home.storageFolder()).isEmpty());
}

// Every run leaves its report; "/retry" asks the codes the report names as failed, and nothing
// else, and puts their new rows in their places; with nothing failed it asks nothing and ends with 0.
void tst_DownloadE2e::retryAsksTheFailedCodesAlone()
{
    const FakeProviderProcess provider({QStringLiteral("IBM=once:errortext"), QStringLiteral("MSFT=empty")});
    QVERIFY(!provider.endpoint().isEmpty());
    HeadlessHome home;
    home.writeSettings(Merged(BaseSettings(home), Arrangements[0].settings));
    home.writeList(ListName, ListEntries);
    const QString report = QStringLiteral("Documents/Pricegleaner-Report.csv");
    const ProgramRun first = home.run(ListArguments({QStringLiteral("/src,tiingo")}, Modes[0].arguments),
                                      provider.endpoint(), EveningOfJan31);
    QCOMPARE(first.exitCode, 3);
    QByteArray rows = home.read(report);
    QVERIFY2(
        rows.contains("\r\nIBM,Intl Business Machines,failed,Error: the service could not handle this request,,,,\r\n"),
        rows.constData());
    QVERIFY2(rows.contains("\r\nMSFT,Microsoft Corp,no quotes,"), rows.constData());

    const int before = provider.requestsAnswered();
    const QStringList retry = QStringList{QStringLiteral("/src,tiingo"), QStringLiteral("/retry")} + Modes[0].arguments;
    const ProgramRun second = home.run(retry, provider.endpoint(), EveningOfJan31);
    QCOMPARE(provider.requestsAnswered() - before, 1);
    QCOMPARE(second.exitCode, 0);
    QVERIFY2(second.err.contains(QStringLiteral("1 code(s) asked")), qPrintable(second.err));
    rows = home.read(report);
    const QList<QByteArray> lines = rows.split('\n');
    QVERIFY2(lines.size() == 5, rows.constData());  // the header, three codes, the end of the last line
    QVERIFY2(lines[1].startsWith("AAPL,Apple Inc,written,,4,2024-01-26,2024-01-31,"), lines[1].constData());
    QVERIFY2(lines[2].startsWith("IBM,Intl Business Machines,written,,4,2024-01-26,2024-01-31,"), lines[2].constData());
    QVERIFY2(lines[3].startsWith("MSFT,Microsoft Corp,no quotes,"), lines[3].constData());

    const ProgramRun third = home.run(retry, provider.endpoint(), EveningOfJan31);
    QCOMPARE(third.exitCode, 0);
    QVERIFY2(third.err.contains(QStringLiteral("no failed codes to ask again")), qPrintable(third.err));
    QCOMPARE(provider.requestsAnswered() - before, 1);
    QCOMPARE(home.read(report), rows);
}

void tst_DownloadE2e::start(const Case& c)
{
    m_cases[c.name] = c;
    Outcome& outcome = m_outcomes[c.name];
    outcome.home = std::make_unique<HeadlessHome>();
    const HeadlessHome& home = *outcome.home;
    home.writeSettings(Merged(BaseSettings(home), c.settings));
    home.writeList(ListName, c.listEntries);
    for (const auto& [list, entries] : c.otherLists)
        home.writeList(list, entries);
    for (const QString& folder : c.blocked)
        QDir().mkpath(home.path(folder));
    outcome.program = std::make_unique<QProcess>();
    const FakeProviderProcess& provider = c.oneAtOnce ? *m_oneAtOnceProvider : *m_provider;
    home.prepare(*outcome.program, c.arguments, c.endpoint.isEmpty() ? provider.endpoint() : c.endpoint, c.now);
    outcome.program->start();
}

void tst_DownloadE2e::addRows(const std::vector<Case>& cases)
{
    QTest::addColumn<QString>("name");
    for (const Case& c : cases)
        QTest::newRow(qPrintable(c.name)) << c.name;
}

void tst_DownloadE2e::judge()
{
    QFETCH(QString, name);
    QVERIFY2(m_outcomes.count(name) == 1, "the case did not run");
    const Case& c = m_cases.at(name);
    const Outcome& outcome = m_outcomes.at(name);
    const HeadlessHome& home = *outcome.home;
    const QString log = QStringLiteral("pricegleaner %1\nstdout:\n%2\nstderr:\n%3")
                            .arg(c.arguments.join(u' '), outcome.run.out, outcome.run.err);

    const QString expected = QStringLiteral(PG_TEST_DATA "/e2e/") + (c.expected.isEmpty() ? name : c.expected);
    QMap<QString, QByteArray> stored = FilesIn(home.storageFolder());
    // The raw download is named after the clock, which runs on from the fixed start: its seconds
    // depend on how long the start took, so they are left out of the comparison.
    static const QRegularExpression timeNamed(QStringLiteral("^(\\d{8}_\\d\\d;\\d\\d;)\\d\\d(\\..*)$"));
    for (const QString& file : stored.keys())
        if (const QRegularExpressionMatch m = timeNamed.match(file); m.hasMatch())
            stored.insert(m.captured(1) + QStringLiteral("SS") + m.captured(2), stored.take(file));
    QMap<QString, QByteArray> documented = FilesIn(home.documentsFolder());
    // The report names each code's file by its path, which lies in this run's home.
    const QString reportName = QStringLiteral("Pricegleaner-Report.csv");
    if (documented.contains(reportName))
        documented[reportName].replace(home.path().toUtf8(), "HOME");
    const QString errorLogName = QStringLiteral("PricegleanerError.log");
    if (!c.errorLog.isEmpty()) {
        const QByteArray errorLog = documented.take(errorLogName);
        for (const QString& line : c.errorLog)
            QVERIFY2(
                errorLog.contains(line.toUtf8()),
                qPrintable(QStringLiteral("error log without \"%1\":\n%2").arg(line, QString::fromUtf8(errorLog))));
    }
    const QString quotes = FileDifference(stored, FilesIn(expected + QStringLiteral("/quotes")));
    const QString documents = FileDifference(documented, FilesIn(expected + QStringLiteral("/Documents")));
    if (!quotes.isEmpty() || !documents.isEmpty()) {
        // Keep what the run wrote, to look at or to take over as expected files once checked.
        const QString kept = QDir::current().filePath(QStringLiteral("e2e-actual/") + name);
        QDir(kept).removeRecursively();
        for (const QString& folder : {QStringLiteral("quotes"), QStringLiteral("Documents")}) {
            QDir().mkpath(kept + u'/' + folder);
            for (const QString& file : QDir(home.path(folder)).entryList(QDir::Files | QDir::Hidden))
                QFile::copy(home.path(folder) + u'/' + file, kept + u'/' + folder + u'/' + file);
        }
        qWarning("%s\nthe files of this run are in %s", qPrintable(log), qPrintable(kept));
    }
    QVERIFY2(quotes.isEmpty(), qPrintable(QStringLiteral("storage folder: ") + quotes));
    QVERIFY2(documents.isEmpty(), qPrintable(QStringLiteral("documents folder: ") + documents));
    QVERIFY2(
        outcome.run.exitCode == c.exitCode,
        qPrintable(QStringLiteral("exit code %1, expected %2\n%3").arg(outcome.run.exitCode).arg(c.exitCode).arg(log)));
    for (const QString& line : c.stderrHas)
        QVERIFY2(outcome.run.err.contains(line),
                 qPrintable(QStringLiteral("standard error without \"%1\"\n%2").arg(line, log)));
    if (!c.stderrLast.isEmpty())
        QVERIFY2(outcome.run.err.trimmed().split(u'\n').last() == c.stderrLast,
                 qPrintable(QStringLiteral("standard error does not end in \"%1\"\n%2").arg(c.stderrLast, log)));
    // No control character, from a server's answer or anywhere else, reaches a terminal raw.
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x08\\x0b-\\x1f\\x7f-\\x9f]"));
    QVERIFY2(!outcome.run.err.contains(control), qPrintable(log));
    // No run leaves its temporary download behind.
    QVERIFY2(FilesIn(home.tempFolder()).isEmpty(), qPrintable(FilesIn(home.tempFolder()).keys().join(u' ')));
}

QTEST_GUILESS_MAIN(tst_DownloadE2e)
#include "tst_download_e2e.moc"
