// A whole evening of appending, run by the real program against the fake provider: day 1 writes
// the files, a split happens at the source, day 2 appends and finds the changed history. Rewritten,
// the file is byte for byte what a fresh download of its whole range gives; only told, it is the
// day 1 file with the new days appended. A code whose history did not change costs no request more.
#include "HeadlessRun.h"

#include <QTest>

namespace {
const QString ListName = QStringLiteral("E2E");
const QStringList ListEntries = {QStringLiteral("AAPL,Apple Inc"), QStringLiteral("MSFT,Microsoft Corp")};
const QString AppleFile = QStringLiteral("AAPL - Apple Inc.csv");
const QString MicrosoftFile = QStringLiteral("MSFT - Microsoft Corp.csv");

// Day 1 ends on Thursday 25 January, day 2 asks the Friday and the week after; Apple splits on
// Monday 29 January.
const QString EveningOfJan25 = QStringLiteral("2024-01-25T18:00:00");
const QString EveningOfJan31 = QStringLiteral("2024-01-31T18:00:00");
const QStringList Day1 = {QStringLiteral("/src,tiingo"), QStringLiteral("/date1,2024-01-02"),
                          QStringLiteral("/date2,2024-01-25"), QStringLiteral("/lst,E2E")};
const QStringList Day2 = {QStringLiteral("/src,tiingo"), QStringLiteral("/date1,2024-01-26"),
                          QStringLiteral("/date2,2024-01-31"), QStringLiteral("/lst,E2E")};
const QStringList WholeRange = {QStringLiteral("/src,tiingo"), QStringLiteral("/date1,2024-01-02"),
                                QStringLiteral("/date2,2024-01-31"), QStringLiteral("/lst,E2E")};
const QString AppleSplits = QStringLiteral("AAPL=split:2024-01-29");

QStringList Settings(const HeadlessHome& home, bool append, bool rewrite)
{
    return {QStringLiteral("Taal=English"),
            QStringLiteral("TA-program= User format"),
            QStringLiteral("OpslagPad=") + home.storageFolder() + u'/',
            QStringLiteral("TempPad=") + home.tempFolder() + u'/',
            QStringLiteral("Automatic file name=True"),
            QStringLiteral("CodeFN=1"),
            QStringLiteral("NameFN=1"),
            QStringLiteral("DateFN=0"),
            QStringLiteral("Overwrite=1"),
            QStringLiteral("Append files=") + (append ? u'1' : u'0'),
            QStringLiteral("Rewrite changed history=") + (rewrite ? u'1' : u'0'),
            QStringLiteral("File extension=csv"),
            QStringLiteral("OneFilePerStock=True"),
            QStringLiteral("All in one file=False"),
            QStringLiteral("Output-formaat=Code,0,Date,1,Open,2,High,3,Low,4,Close,5,Volume,6,"),
            QStringLiteral("Datum-formaat=YYYY-MM-DD"),
            QStringLiteral("Scheiding=,"),
            QStringLiteral("Decimaal=."),
            QStringLiteral("Ascending dates=1"),
            QStringLiteral("AddHeader=1"),
            QStringLiteral("Header=Ticker,Date,Open,High,Low,Close,Volume"),
            QStringLiteral("Show notifications=1"),
            QStringLiteral("DlSource=Tiingo"),
            QStringLiteral("Tiingo API key=fake-key")};
}

struct Evening {
    HeadlessHome home;
    ProgramRun day1, day2;
    int day2Requests = 0;
};

// Day 1 from an unchanged source, day 2 from one where Apple has split.
void RunEvening(Evening& evening, bool rewrite)
{
    HeadlessHome& home = evening.home;
    home.writeSettings(Settings(home, true, rewrite));
    home.writeList(ListName, ListEntries);
    {
        FakeProviderProcess before;
        evening.day1 = home.run(Day1, before.endpoint(), EveningOfJan25);
    }
    FakeProviderProcess after({AppleSplits});
    evening.day2 = home.run(Day2, after.endpoint(), EveningOfJan31);
    evening.day2Requests = after.requestsAnswered();
}

// The files a fresh download of the whole range writes from the source after the split.
QMap<QString, QByteArray> FreshDownload()
{
    HeadlessHome home;
    home.writeSettings(Settings(home, false, true));
    home.writeList(ListName, ListEntries);
    FakeProviderProcess after({AppleSplits});
    const ProgramRun run = home.run(WholeRange, after.endpoint(), EveningOfJan31);
    if (run.exitCode != 0)
        qWarning("fresh download: %s", qPrintable(run.err));
    return FilesIn(home.storageFolder());
}

// The report's row of a code, from its code to its outcome: "AAPL,Apple Inc,rewritten".
QByteArray ReportRowStart(const HeadlessHome& home, const QByteArray& code)
{
    for (const QByteArray& row : home.read(QStringLiteral("Documents/Pricegleaner-Report.csv")).split('\n')) {
        if (row.startsWith(code + ','))
            return row.split(',').mid(0, 3).join(',');
    }
    return {};
}

QString Described(const ProgramRun& run)
{
    return QStringLiteral("exit code %1\nstdout:\n%2\nstderr:\n%3").arg(run.exitCode).arg(run.out, run.err);
}
}  // namespace

class tst_HistoryE2e : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changedHistoryIsRewritten();
    void changedHistoryIsOnlyTold();
};

void tst_HistoryE2e::changedHistoryIsRewritten()
{
    Evening evening;
    RunEvening(evening, true);
    QVERIFY2(evening.day1.exitCode == 0, qPrintable(Described(evening.day1)));
    QVERIFY2(evening.day2.exitCode == 0, qPrintable(Described(evening.day2)));
    const QMap<QString, QByteArray> fresh = FreshDownload();
    QVERIFY(fresh.contains(AppleFile) && fresh.contains(MicrosoftFile));
    const QMap<QString, QByteArray> files = FilesIn(evening.home.storageFolder());
    // Apple's whole history is the new one, in one piece; Microsoft's had the new days appended,
    // which for an unchanged history is what the whole range gives too.
    QCOMPARE(files.value(AppleFile), fresh.value(AppleFile));
    QCOMPARE(files.value(MicrosoftFile), fresh.value(MicrosoftFile));
    QVERIFY2(evening.day2.err.contains(
                 QStringLiteral("1 file rewritten: its history changed at the source (split or adjustment): AAPL")),
             qPrintable(Described(evening.day2)));
    // One request per code, and Apple's whole range once more.
    QCOMPARE(evening.day2Requests, 3);
    const QByteArray log = evening.home.read(QStringLiteral("Documents/Pricegleaner-Checks.log"));
    QVERIFY2(log.startsWith("AAPL,Apple Inc 2024-01-25: history changed at the source: close "), log.constData());
    QVERIFY2(log.contains("; file rewritten\r\n"), log.constData());
    QCOMPARE(ReportRowStart(evening.home, "AAPL"), QByteArray("AAPL,Apple Inc,rewritten"));
    QCOMPARE(ReportRowStart(evening.home, "MSFT"), QByteArray("MSFT,Microsoft Corp,appended"));
}

void tst_HistoryE2e::changedHistoryIsOnlyTold()
{
    Evening evening;
    RunEvening(evening, false);
    QVERIFY2(evening.day2.exitCode == 0, qPrintable(Described(evening.day2)));
    const QMap<QString, QByteArray> fresh = FreshDownload();
    const QMap<QString, QByteArray> files = FilesIn(evening.home.storageFolder());
    // Apple's file is day 1's with the new days (after the split) behind it.
    const QByteArray apple = files.value(AppleFile);
    QVERIFY2(apple != fresh.value(AppleFile), apple.constData());
    const QList<QByteArray> lines = apple.split('\n');
    QCOMPARE(lines.size(), 1 + 21 + 1);  // the header, 2 to 31 January without the 15th, the end
    QVERIFY(lines[17].startsWith("AAPL,2024-01-25,"));
    QVERIFY(lines[18].startsWith("AAPL,2024-01-26,"));
    const QByteArray freshApple = fresh.value(AppleFile);
    QVERIFY2(freshApple.endsWith(apple.mid(apple.indexOf("AAPL,2024-01-26,"))), apple.constData());
    QVERIFY(!freshApple.contains(lines[17]));  // the old history stays old
    QVERIFY2(evening.day2.err.contains(QStringLiteral("1 file's history changed at the source (split or "
                                                      "adjustment), not rewritten: AAPL")),
             qPrintable(Described(evening.day2)));
    QCOMPARE(files.value(MicrosoftFile), fresh.value(MicrosoftFile));
    QCOMPARE(evening.day2Requests, 2);
    QCOMPARE(ReportRowStart(evening.home, "AAPL"), QByteArray("AAPL,Apple Inc,appended"));
}

QTEST_GUILESS_MAIN(tst_HistoryE2e)
#include "tst_history_e2e.moc"
