// A run that keeps several requests under way at once: the download file, the codes recorded and
// the waits are those of one request after another, whatever order the answers come in; Stop
// abandons every request under way at once.
#include "FakeProvider.h"
#include "LatestRun.h"
#include "support/ScriptedDialogs.h"

#include "state/AppState.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QTest>

#include <memory>

namespace {
const QString Key = QStringLiteral("fake-key");

// Faults as "CODE=KIND" pairs, one per entry.
using Faults = QStringList;
using RunResult = LatestRunResult;
}  // namespace

class tst_RequestsAtOnce : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeProvider> m_provider;
    std::unique_ptr<ScriptedDialogs> m_dialogs;

    // Latest quotes from Marketstack for the codes C00, C01, ... with the faults given, asking
    // `atOnce` codes at once with `key`; Stop is pressed after `stopAfterMs` when that is given.
    RunResult Run(int atOnce, int codes, const Faults& faults, int stopAfterMs = -1, const QString& key = Key)
    {
        LatestRun run;
        for (int i = 0; i < codes; ++i)
            run.entries << QStringLiteral("C%1,Company %1").arg(i, 2, 10, QLatin1Char('0'));
        run.faults = faults;
        run.key = key;
        run.atOnce = atOnce;
        run.stopAfterMs = stopAfterMs;
        return RunLatest(*m_provider, run);
    }

private slots:
    void initTestCase()
    {
        m_provider = StartProviderFor(Source::MarketStack);
        QVERIFY(m_provider);
    }

    void init() { m_dialogs = std::make_unique<ScriptedDialogs>(); }
    void cleanup() { m_dialogs.reset(); }

    void sameAsOneAtATime_data()
    {
        QTest::addColumn<int>("codes");
        QTest::addColumn<Faults>("faults");
        QTest::addColumn<int>("longestMs");  // the run ends within this: the slow answers came side by side
        QTest::addColumn<QString>("shown");  // an activity line of the run, counting the answers there
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("allKept");  // every code's answer is in the file
        // Each code's answer comes after the next one's.
        QTest::newRow("answers in reverse order")
            << 5 << Faults{u"C00=slow:800"_qs, u"C01=slow:600"_qs, u"C02=slow:400"_qs, u"C03=slow:200"_qs} << 1600
            << u"Downloading... 4 of 5  -  Company 00,C00"_qs << Key << true;
        QTest::newRow("failures among them, one asked again")
            << 8 << Faults{u"C00=slow:600"_qs,  u"C01=unknown"_qs,  u"C02=once:http500"_qs,
                           u"C03=errortext"_qs, u"C05=slow:300"_qs, u"C06=empty"_qs}
            << 3000 << QString() << Key << false;
        // Answers of megabytes that arrive ahead of their turn go on into part files of their own.
        QTest::newRow("large answers ahead of their turn")
            << 5 << Faults{u"C00=slow:600"_qs, u"C01=huge:3"_qs, u"C02=huge:2"_qs} << 3000 << QString() << Key << true;
        QTest::newRow("an hourly limit, requests under way")
            << 8 << Faults{u"C01=ratelimit"_qs, u"C02=slow:3000"_qs, u"C03=slow:3000"_qs, u"C04=slow:3000"_qs} << 2000
            << QString() << Key << false;
        QTest::newRow("a refused key, requests under way")
            << 6 << Faults{u"C01=slow:3000"_qs, u"C02=slow:3000"_qs, u"C03=slow:3000"_qs} << 2000 << QString()
            << u"refused-key"_qs << false;
    }

    // The download file, the "no quotes" log and the codes counted are byte for byte those of one
    // request after another, and no part file is left behind.
    void sameAsOneAtATime()
    {
        QFETCH(int, codes);
        QFETCH(Faults, faults);
        QFETCH(int, longestMs);
        QFETCH(QString, shown);
        QFETCH(QString, key);
        QFETCH(bool, allKept);
        QStringList immediate;  // the same faults without the delays
        for (const QString& fault : faults) {
            if (!fault.contains(u"slow"))
                immediate << fault;
        }
        const RunResult single = Run(1, codes, immediate, -1, key);
        const RunResult several = Run(4, codes, faults, -1, key);
        QVERIFY(single.file.startsWith("Company 00,C00,") || key != Key);
        QCOMPARE(several.file, single.file);
        QCOMPARE(several.missingQuotes, single.missingQuotes);
        QCOMPARE(several.missingQuotes.isEmpty(), allKept);
        QCOMPARE(several.codes, single.codes);
        QCOMPARE(several.tempFiles, QStringList());
        QVERIFY2(several.elapsedMs < longestMs, qPrintable(QString::number(several.elapsedMs)));
        QVERIFY2(shown.isEmpty() || several.activities.contains(shown), qPrintable(several.activities.join(u'|')));
    }

    // A per-minute limit met by four requests under way costs one wait, not four.
    void perMinuteLimitWaitedOnce()
    {
        const Faults faults{u"C00=once:perminute"_qs, u"C01=once:perminute"_qs, u"C02=once:perminute"_qs,
                            u"C03=once:perminute"_qs};
        const RunResult single = Run(1, 6, {});
        const RunResult several = Run(4, 6, faults);
        QCOMPARE(several.file, single.file);
        QCOMPARE(several.missingQuotes, QString());
        AppState english;
        ApplyLanguageTexts(english, QStringLiteral("English"));
        const QString waiting = QStringLiteral("  -  ") + english.text(TextId::TimeToWait);
        const qsizetype waits = std::count_if(several.activities.begin(), several.activities.end(),
                                              [&waiting](const QString& line) { return line.contains(waiting); });
        QCOMPARE(waits, 1);
    }

    void stopWithRequestsUnderWay_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("keep") << 1;
        QTest::newRow("discard") << 2;
    }

    // Stop abandons the four requests under way within a second; what is kept is the answers in
    // the list's order up to the first code without one, and no part file stays behind.
    void stopWithRequestsUnderWay()
    {
        QFETCH(int, button);
        m_dialogs->answers.enqueue({button, false});
        const Faults faults{u"C01=slow:5000"_qs, u"C02=slow:5000"_qs, u"C03=slow:5000"_qs, u"C04=slow:5000"_qs};
        const RunResult several = Run(4, 6, faults, 300);
        QVERIFY2(several.elapsedMs < 1300, qPrintable(QString::number(several.elapsedMs)));
        QVERIFY(several.stopped);
        QVERIFY(several.file.startsWith("Company 00,C00,"));
        QVERIFY(!several.file.contains("C01"));
        QCOMPARE(several.tempFiles, QStringList());
        QCOMPARE(several.missingQuotes.count(QStringLiteral("not asked: stopped by the user")), 5);
        QCOMPARE(several.missingQuotes.contains(QStringLiteral("C00,Company 00 downloaded, not saved")), button == 2);
    }
};

QTEST_GUILESS_MAIN(tst_RequestsAtOnce)
#include "tst_requestsatonce.moc"
