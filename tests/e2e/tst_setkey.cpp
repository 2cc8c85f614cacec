// "pricegleaner --set-key SOURCE" with the real program: the key read from standard input lands in
// the settings file, a run then downloads with it, and what cannot be saved is refused.
#include "HeadlessRun.h"

#include <QFile>
#include <QTest>

#include <memory>

namespace {
// Path of the settings file relative to the temporary home, as the program writes it; the tests
// read it through the home so each run's own copy is checked.
const QString SettingsFile = QStringLiteral(".config/Pricegleaner/settings.ini");
const QString SetKey = QStringLiteral("--set-key");

// Splits on CRLF because the settings file ends its lines that way, so each element is one whole
// "name=value" line and tests can match a line exactly.
QStringList SettingsLines(const HeadlessHome& home)
{
    return QString::fromUtf8(home.read(SettingsFile)).split(QStringLiteral("\r\n"));
}
}  // namespace

class tst_E2eSetKey : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void keyOfAFirstStartServesARun();
    void keyReplacesTheSourcesLineOnly();
    void refused_data();
    void refused();
    void helpNamesTheLists();

private:
    // One fake provider serves every test function; it is made once in initTestCase and only runs
    // that download are given its endpoint.
    std::unique_ptr<FakeProviderProcess> m_provider;
};

void tst_E2eSetKey::initTestCase()
{
    // The program under test is found through PRICEGLEANER_BINARY; stopping here keeps every later
    // test from failing for want of the binary.
    QVERIFY(QFile::exists(qEnvironmentVariable("PRICEGLEANER_BINARY")));
    m_provider = std::make_unique<FakeProviderProcess>();
    QVERIFY(!m_provider->endpoint().isEmpty());
}

void tst_E2eSetKey::keyOfAFirstStartServesARun()
{
    HeadlessHome home;
    // No endpoint and no clock are passed, and the key plus a newline is fed on standard input, as
    // a user on a machine without a display would type it.
    const ProgramRun set = home.run({SetKey, QStringLiteral("tiingo")}, {}, {}, "fake-key\n");
    QCOMPARE(set.exitCode, 0);
    QVERIFY2(set.err.contains(QStringLiteral("Pricegleaner: The Tiingo API key has been saved in ")
                              + home.path(SettingsFile)),
             qPrintable(set.err));
    // The key must appear on neither output stream, only in the settings file.
    QVERIFY(!(set.out + set.err).contains(QStringLiteral("fake-key")));
    QVERIFY(SettingsLines(home).contains(QStringLiteral("Tiingo API key=fake-key")));
    // In Qt's permission flags 0x0077 covers every group and other bit, so zero means only the
    // owner may read or write the file.
    QCOMPARE(QFile::permissions(home.path(SettingsFile)) & 0x0077, 0);

    // The program reads the key as it reads one the settings window saved: the provider accepts it.
    home.writeList(QStringLiteral("E2E"), {QStringLiteral("AAPL,Apple Inc")});
    // Downloading with the saved key against the fake provider: an exit code of 0 shows the stored
    // line is read back as a working key.
    const ProgramRun run = home.run({QStringLiteral("/src,tiingo"), QStringLiteral("/td"), QStringLiteral("/lst,E2E")},
                                    m_provider->endpoint(), QStringLiteral("2024-01-31T18:00:00"));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
}

void tst_E2eSetKey::keyReplacesTheSourcesLineOnly()
{
    HeadlessHome home;
    // OpslagPad comes first, so the three lines after it sit at positions 1 to 3 and can be
    // compared in place.
    home.writeSettings({QStringLiteral("OpslagPad=") + home.storageFolder() + u'/',
                        QStringLiteral("Market Data API key=old"), QStringLiteral("EODHD API key=kept"),
                        QStringLiteral("Tiingo Time Counter=2024-01-31 17:00:00")});
    // The source is named in upper case and the key is surrounded by blanks and a CR: the saved
    // value must be "new-key", trimmed.
    QCOMPARE(home.run({SetKey, QStringLiteral("MKTDATA")}, {}, {}, "  new-key \r\n").exitCode, 0);
    const QStringList lines = SettingsLines(home);
    // Positions 1 to 3 must hold the same keys in the same order, with only the Market Data value
    // changed and the other key and the counter untouched.
    QCOMPARE(lines.mid(1, 3),
             (QStringList{QStringLiteral("Market Data API key=new-key"), QStringLiteral("EODHD API key=kept"),
                          QStringLiteral("Tiingo Time Counter=2024-01-31 17:00:00")}));
}

void tst_E2eSetKey::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    // The accepted source names, which the message shows whenever the source is missing, doubled
    // or has no account.
    const QString sources = QStringLiteral("tiingo, av, mktdata, mktstack, eodhd");
    QTest::newRow("unknown source") << QStringList{SetKey, QStringLiteral("yahoo")} << QByteArray("k\n")
                                    << QStringLiteral("Unknown source \"yahoo\"");
    QTest::newRow("no source") << QStringList{SetKey} << QByteArray("k\n") << sources;
    QTest::newRow("a source without an account")
        << QStringList{SetKey, QStringLiteral("mktwatch")} << QByteArray("k\n") << sources;
    QTest::newRow("two sources") << QStringList{SetKey, QStringLiteral("av"), QStringLiteral("tiingo")}
                                 << QByteArray("k\n") << sources;
    // Empty input and input of blanks alone are refused with the same message.
    QTest::newRow("nothing on standard input")
        << QStringList{SetKey, QStringLiteral("av")} << QByteArray() << QStringLiteral("standard input held no key");
    QTest::newRow("blanks only") << QStringList{SetKey, QStringLiteral("av")} << QByteArray(" \t\n")
                                 << QStringLiteral("standard input held no key");
    QTest::newRow("a key with =") << QStringList{SetKey, QStringLiteral("av")} << QByteArray("ab=cd\n")
                                  << QStringLiteral("a key cannot hold \"=\"");
}

void tst_E2eSetKey::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    HeadlessHome home;
    const ProgramRun run = home.run(arguments, {}, {}, input);
    // Every refusal exits with 2 and leaves a fresh home without a settings file, so nothing is
    // written before the input has been checked.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(home.path(SettingsFile)));
}

void tst_E2eSetKey::helpNamesTheLists()
{
    HeadlessHome home;
    const ProgramRun fresh = home.run({QStringLiteral("--help")});
    QCOMPARE(fresh.exitCode, 0);
    QVERIFY(fresh.out.contains(QStringLiteral("--set-key")));
    // Nothing to list yet: no heading over nothing.
    QVERIFY2(!fresh.out.contains(QStringLiteral("available lists")), qPrintable(fresh.out));

    // A first start makes the default list; from then on the help names it.
    home.run({});
    home.writeList(QStringLiteral("CAC 40"), {QStringLiteral("AI.PA,Air Liquide")});
    const QString tail =
        QStringLiteral("available lists (with parameter):\n/lst,CAC 40\n/lst,US Dow Jones Ind. Av. 30\n");
    const ProgramRun help = home.run({QStringLiteral("--help")});
    QVERIFY2(help.out.endsWith(tail), qPrintable(help.out));
    // So does the help a start without a command line prints.
    QVERIFY(home.run({}).out.endsWith(tail));
}

QTEST_GUILESS_MAIN(tst_E2eSetKey)
#include "tst_setkey.moc"
