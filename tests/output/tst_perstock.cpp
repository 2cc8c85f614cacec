#include "OutputFixture.h"

#include "convert/Dates.h"
#include "convert/QuoteText.h"
#include "files/FileBasics.h"
#include "output/FileWriting.h"
#include "output/KnownOrder.h"
#include "output/OutputFormat.h"

#include <QDate>
#include <QDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

// One file per stock: each stock's file, sorted unless known to be in order, appended to, named
// for its stock; whole files only, also after Stop or a failed write.
class tst_PerStock : public OutputFixture {
    Q_OBJECT
private Q_SLOTS:
    void writesFiles_data();
    void writesFiles();
    void knownOrderLeavesWhatTheSortWouldKeep_data();
    void knownOrderLeavesWhatTheSortWouldKeep();
    void stopLaterKeepsWholeFiles();
    void failedWriteKeepsWhatWasThere_data();
    void failedWriteKeepsWhatWasThere();
};

void tst_PerStock::writesFiles_data()
{
    addWritesFilesColumns();
    const QByteArray two(kTwoStocks);
    const QByteArray asml(kAsmlOnly);
    const FileMap none;
    const char* const a02 = "ASML.AS,D,01/02/24,630,641,629,640.5,300000";

    QTest::newRow("per stock, ascending")
        << two << "" << none << Files({{"ASML.AS.csv", Lines({kA3, kA4})}, {"PHIA.AS.csv", Lines({kP3, kP4})}}) << true;
    QTest::newRow("per stock, descending")
        << two << "asc=0" << none << Files({{"ASML.AS.csv", Lines({kA4, kA3})}, {"PHIA.AS.csv", Lines({kP4, kP3})}})
        << true;
    QTest::newRow("decimal comma, dotted codes, semicolons")
        << two << "dot=0|delim=;" << none
        << Files({{"ASML.AS.csv", Lines({"ASML.AS;D;01/03/24;640;651,5;639,8;650,5;380000",
                                         "ASML.AS;D;01/04/24;650,5;655;648,25;652,1;410000"})},
                  {"PHIA.AS.csv", Lines({"PHIA.AS;D;01/03/24;18,5;18,9;18,4;18,8;5100000",
                                         "PHIA.AS;D;01/04/24;18,8;19,1;18,7;19,05;4800000"})}})
        << true;
    QTest::newRow("Landcode 1") << two << "land=1" << none
                                << Files({{"ASML.csv", Lines({"ASML,D,01/03/24,640,651.5,639.8,650.5,380000",
                                                              "ASML,D,01/04/24,650.5,655,648.25,652.1,410000"})},
                                          {"PHIA.csv", Lines({"PHIA,D,01/03/24,18.5,18.9,18.4,18.8,5100000",
                                                              "PHIA,D,01/04/24,18.8,19.1,18.7,19.05,4800000"})}})
                                << true;
    QTest::newRow("header above a sorted new block")
        << asml << QStringLiteral("header=") + QLatin1String(kHeader) << none
        << Files({{"ASML.AS.csv", Lines({kHeader, kA3, kA4})}}) << true;
    QTest::newRow("TAB delimiter") << asml << "delim=tab" << none
                                   << Files({{"ASML.AS.csv",
                                              Lines({"ASML.AS\tD\t01/03/24\t640\t651.5\t639.8\t650.5\t380000",
                                                     "ASML.AS\tD\t01/04/24\t650.5\t655\t648.25\t652.1\t410000"})}})
                                   << true;
    QTest::newRow("empty columns and OI")
        << asml << "format=Code,0,Date,2,Close,5,OI,6," << none
        << Files({{"ASML.AS.csv", Lines({"ASML.AS,,01/03/24,,,650.5,0", "ASML.AS,,01/04/24,,,652.1,0"})}}) << true;
    QTest::newRow("a stock without quotes keeps the blocks aligned")
        << QByteArray(kEmptyMiddleStock) << "" << none
        << Files({{"ASML.AS.csv", Lines({kA3, kA4})}, {"PHIA.AS.csv", Lines({kP3, kP4})}}) << true;
    // The blocks of the stocks are kept apart by where they begin, not by a word in the text.
    QTest::newRow("per stock, names holding the word the blocks were once split at")
        << QByteArray(kTwoStocks).replace("Asml Holding", "Scheiding Holding").replace("Philips", "Philips Scheiding")
        << "format=Name,0,Code,1,Date,2,Close,3," << none
        << Files({{"ASML.AS.csv",
                   Lines({"Scheiding Holding,ASML.AS,01/03/24,650.5", "Scheiding Holding,ASML.AS,01/04/24,652.1"})},
                  {"PHIA.AS.csv",
                   Lines({"Philips Scheiding,PHIA.AS,01/03/24,18.8", "Philips Scheiding,PHIA.AS,01/04/24,19.05"})}})
        << true;
    // A delimiter inside a name, a code or the text column would shift the columns after it.
    const QByteArray coca = QByteArray(kAsmlOnly).replace("Asml Holding,ASML.AS", "Coca;Cola,K;O");
    QTest::newRow("per stock, the delimiter inside text columns")
        << coca << "delim=;|format=Name,0,Code,1,Text,2,TextField,D;M,Date,3,Close,4," << none
        << Files({{"K;O.csv", Lines({"Coca Cola;K O;D M;01/03/24;650.5", "Coca Cola;K O;D M;01/04/24;652.1"})}})
        << true;
    QTest::newRow("sub-folder per list") << two << "perdir" << none
                                         << Files({{"AEX/ASML.AS.csv", Lines({kA3, kA4})},
                                                   {"AEX/PHIA.AS.csv", Lines({kP3, kP4})}})
                                         << true;
    QTest::newRow("date, code and name in the file name")
        << asml << "parts=code,name,date|land=1" << none
        << Files({{"2024-01-31 - ASML - Asml Holding.csv", Lines({"ASML,D,01/03/24,640,651.5,639.8,650.5,380000",
                                                                  "ASML,D,01/04/24,650.5,655,648.25,652.1,410000"})}})
        << true;
    QTest::newRow("append: the same day twice keeps the new line")
        << asml << "append" << Files({{"ASML.AS.csv", Lines({a02, "ASML.AS,D,01/03/24,1,1,1,1,1"})}})
        << Files({{"ASML.AS.csv", Lines({a02, kA3, kA4})}}) << true;
    QTest::newRow("append, descending") << asml << "append|asc=0"
                                        << Files({{"ASML.AS.csv", Lines({"ASML.AS,D,01/03/24,1,1,1,1,1", a02})}})
                                        << Files({{"ASML.AS.csv", Lines({kA4, kA3, a02})}}) << true;
    QTest::newRow("append keeps one header") << asml << QStringLiteral("append|header=") + QLatin1String(kHeader)
                                             << Files({{"ASML.AS.csv", Lines({kHeader, a02})}})
                                             << Files({{"ASML.AS.csv", Lines({kHeader, a02, kA3, kA4})}}) << true;
    QTest::newRow("append onto a near-empty file")
        << asml << "append" << Files({{"ASML.AS.csv", "x\r\n"}}) << Files({{"ASML.AS.csv", Lines({kA3, kA4})}}) << true;
    QTest::newRow("fixed name, overwrite off")
        << asml << "list=0|fixed=Quotes|overwrite=0"
        << Files({{"Quotes.csv", "old\r\n"}, {"Quotes (1).csv", "old\r\n"}})
        << Files({{"Quotes.csv", "old\r\n"}, {"Quotes (1).csv", "old\r\n"}, {"Quotes (2).csv", Lines({kA3, kA4})}})
        << true;
    QTest::newRow("fixed name, overwrite on") << asml << "list=0|fixed=Quotes" << Files({{"Quotes.csv", "old\r\n"}})
                                              << Files({{"Quotes.csv", Lines({kA3, kA4})}}) << true;
    QTest::newRow("reserved name, overwrite off")
        << QByteArray(kConoco) << "parts=name|overwrite=0"
        << Files({{"Conoco.csv", "old\r\n"}, {"(1) Conoco.csv", "old\r\n"}})
        << Files({{"Conoco.csv", "old\r\n"},
                  {"(1) Conoco.csv", "old\r\n"},
                  {"(2) Conoco.csv", Lines({"COP,D,01/03/24,100,101,99,100.5,1000"})}})
        << true;
    QTest::newRow("reserved name, overwrite on")
        << QByteArray(kConoco) << "parts=name" << none
        << Files({{"Conoco1.csv", Lines({"COP,D,01/03/24,100,101,99,100.5,1000"})}}) << true;
    QTest::newRow("column above 13") << asml << "format=Code,0,Date,14," << none << none << false;
    // A fixed name that slipped past the settings' checks still writes nothing outside the folder.
    QTest::newRow("fixed name leading out of the folder") << asml << "list=0|fixed=../ESC2" << none << none << false;
}

void tst_PerStock::writesFiles()
{
    checkWritesFiles();
}

// A stock's block is made line by line as the conversion makes it. Where KnownOrder calls it in
// order, the sort and the empty-line pass, which the file then goes without, would have left it
// as it is and said nothing. `known` is what KnownOrder must find: the common layouts are known,
// and what could mislead the order check is not.
void tst_PerStock::knownOrderLeavesWhatTheSortWouldKeep_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("quotes");
    QTest::addColumn<bool>("known");

    const QString metaStock =
        QStringLiteral("format=Code,0,Date,1,Open,2,High,3,Low,4,Close,5,Volume,6,|datefmt=YYYYMMDD");
    const QStringList rising = {
        QStringLiteral("2024-01-02,1.5,2,1,1.5,1.5,100"), QStringLiteral("2024-01-03,1.6,2,1,1.6,1.6,200"),
        QStringLiteral("2024-01-03,1.7,2,1,1.7,1.7,300"), QStringLiteral("2024-02-01,1.8,2,1,1.8,1.8,400")};
    QStringList falling = rising;
    std::reverse(falling.begin(), falling.end());
    QStringList broken = rising;
    broken.swapItemsAt(1, 3);

    // Closing prices that fall while the dates rise: a check that reads a price for the date
    // finds them out of order and sorts.
    const QStringList fallingCloses = {QStringLiteral("2024-01-02,1,1,1,9,9,1"),
                                       QStringLiteral("2024-01-03,1,1,1,8,8,1"),
                                       QStringLiteral("2024-01-04,1,1,1,7.5,7.5,1")};

    QTest::newRow("MetaStock, rising") << metaStock << "Asml"
                                       << "ASML" << rising << true;
    QTest::newRow("rising, descending wanted") << metaStock + QStringLiteral("|asc=0") << "Asml"
                                               << "ASML" << rising << false;
    QTest::newRow("falling, descending wanted") << metaStock + QStringLiteral("|asc=0") << "Asml"
                                                << "ASML" << falling << true;
    QTest::newRow("out of order") << metaStock << "Asml"
                                  << "ASML" << broken << false;
    QTest::newRow("MM/DD/YY after the code and a text")
        << "format=Code,0,Text,1,TextField,D,Date,2,Close,3,|datefmt=MM/DD/YY"
        << "Asml"
        << "ASML" << rising << true;
    QTest::newRow("month names") << "format=Name,0,Date,1,Close,2,|datefmt=DD MMM YYYY"
                                 << "Asml"
                                 << "ASML" << rising << true;
    QTest::newRow("semicolons, date first") << "format=Date,0,Close,1,Volume,2,|datefmt=DD-MM-YYYY|delim=;"
                                            << "Asml"
                                            << "ASML" << rising << true;
    // Before the date, a delimiter inside a name moves the check onto a piece of the name.
    QTest::newRow("a comma in the name before the date") << "format=Name,0,Date,1,Close,2,|datefmt=YYYYMMDD"
                                                         << "Asml, Inc"
                                                         << "ASML" << fallingCloses << true;
    QTest::newRow("date first and alone on a line")
        << "format=Date,0,Volume,1,|datefmt=YYYYMMDD"
        << "Asml"
        << "ASML" << QStringList{QStringLiteral("2024-01-02,1,1,1,1,1,"), QStringLiteral("2024-01-03,1,1,1,1,1,5")}
        << false;
    QTest::newRow("an empty first column") << "format=Name,0,Date,1,Close,2,|datefmt=YYYYMMDD"
                                           << ""
                                           << "ASML" << fallingCloses << false;
    QTest::newRow("a price before the date, dots as delimiter") << "format=Close,0,Date,1,|datefmt=YYYYMMDD|delim=."
                                                                << "Asml"
                                                                << "ASML" << fallingCloses << false;
    QTest::newRow("letters in a quote line")
        << metaStock << "Asml"
        << "ASML" << QStringList{rising[0], QStringLiteral("2024-01-04,close,2,1,1,1,1")} << false;
}

void tst_PerStock::knownOrderLeavesWhatTheSortWouldKeep()
{
    QFETCH(QString, settings);
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QStringList, quotes);
    QFETCH(bool, known);
    Apply(m_state, settings);
    ColumnMap map;
    QVERIFY(PrepareColumnMap(m_state.strShuffeledLineHist, map));
    const KnownOrder order(m_state, map);

    QString block;
    bool inOrder = order.stockAllows(name, code);
    std::optional<qint64> previous;
    for (const QString& quote : quotes) {
        const QString iso = quote.first(10);
        QString date;
        QVERIFY(ConvertDatum(QStringLiteral("YYYY-MM-DD"), m_state.strOutputDateFormat, iso, date, m_state.strTaal));
        const std::optional<qint64> number = order.dateNumber(date);
        const qsizetype before = block.size();
        const QStringView lineEnd = block.isEmpty() ? QStringView() : QStringView(u"\r\n");
        BuildOutputLine(block, CsvFields(quote), date, map, name, code, lineEnd);
        const bool letters = std::any_of(quote.cbegin(), quote.cend(), [](QChar c) { return c >= u'A'; });
        inOrder =
            inOrder && order.lineKeeps(letters, number, previous, block.size() - before - lineEnd.size(), date.size());
        previous = number;
    }
    block.replace(u',', m_state.strDelimiter);
    QCOMPARE(inOrder, known);
    if (!inOrder)
        return;
    QString sorted = block;
    RemoveEmptyLines(sorted, true, true);
    SortOutputText(sorted, m_state);
    QCOMPARE(sorted, block);
    QCOMPARE(m_dialogs.notifications, QStringList());
}

// Stop pressed at any point of a conversion in many sections (converted beside this thread): the
// files written are those of the first stocks, each exactly as a full run writes it, and never
// all of them. Each answer is longer than a piece of the file read at once, so that each is a
// section of its own; the lines before the dates asked for only make it so.
void tst_PerStock::stopLaterKeepsWholeFiles()
{
    constexpr int kStocks = 6;
    const QByteArray before = QByteArray("2023-12-29,1,2,0.5,1.5,1.5,1000\n").repeated(kFilePiece / 30);
    QByteArray download;
    for (int stock = 1; stock <= kStocks; ++stock) {
        download += "Stock " + QByteArray::number(stock) + ",S" + QByteArray::number(stock)
                    + ".AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n" + before;
        for (int day = 2; day <= 31; ++day)
            download += QDate(2024, 1, day).toString(u"yyyy-MM-dd").toLatin1() + ",1" + QByteArray::number(stock)
                        + ",2,0.5,1.5,1.5,1000\n";
    }
    QVERIFY(run(download, 1).success);
    const FileMap full = outputFiles();
    QCOMPARE(full.size(), kStocks);
    const int rounds = m_view.eventRounds;
    bool someWritten = false;
    for (int stopRound = 1; stopRound <= rounds; ++stopRound) {
        QVERIFY(QDir(outPath()).removeRecursively() && QDir().mkpath(outPath()));
        m_state.bStop = false;
        m_view.eventRounds = 0;
        m_view.onEvents = [&](int round) { m_state.bStop = m_state.bStop || round >= stopRound; };
        m_state.outcome = RunOutcome();
        m_downloaded.clear();
        for (int stock = 1; stock <= kStocks; ++stock)
            m_downloaded << QStringLiteral("Stock %1,S%1.AS").arg(stock);
        const OutputResult result = run(download, 1);
        if (m_view.eventRounds < stopRound)
            continue;  // this time the conversion was done before that round
        QVERIFY2(!result.success, qPrintable(QString::number(stopRound)));
        const FileMap written = outputFiles();
        QVERIFY(written.size() < full.size());
        for (int stock = 1; stock <= int(written.size()); ++stock) {
            const QString name = QStringLiteral("S%1.AS.csv").arg(stock);
            QCOMPARE(written.value(name), full.value(name));
        }
        // Every stock not written is accounted for.
        QCOMPARE(m_state.outcome.missing.size(), kStocks - written.size());
        for (const MissingCode& code : std::as_const(m_state.outcome.missing)) {
            QVERIFY(!written.contains(code.code + u".csv"_qs));
            QCOMPARE(code.reason, u"stopped before its file was written"_qs);
        }
        someWritten = someWritten || !written.isEmpty();
    }
    QVERIFY(someWritten);
}

// Appending rewrites the whole file; when that write fails (here: the file-size limit stands in
// for a full disk), the old file stays exactly as it was. A new file that cannot be written whole
// is not there at all, and leaves no temporary file behind.
void tst_PerStock::failedWriteKeepsWhatWasThere_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("append onto an existing file") << true;
    QTest::newRow("new file") << false;
}

void tst_PerStock::failedWriteKeepsWhatWasThere()
{
    QFETCH(bool, existing);
    Apply(m_state, QStringLiteral("append"));
    QByteArray history;
    for (int day = 1; day <= 200; ++day)
        history += "ASML.AS,D," + QDate(2023, 1, 1).addDays(day).toString(u"MM/dd/yy").toLatin1() + ",1,1,1,1,1\r\n";
    const FileMap before = existing ? Files({{"ASML.AS.csv", history}}) : FileMap();
    if (existing)
        m_home->write(QStringLiteral("out/ASML.AS.csv"), history);
    // Every day of January: the new file is larger than the limit below, the error report is not.
    QByteArray download = "Asml Holding,ASML.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n";
    for (int day = 2; day <= 31; ++day)
        download += QDate(2024, 1, day).toString(u"yyyy-MM-dd").toLatin1() + ",640,651.5,639.8,650.5,650.5,380000\n";
    m_home->write(QStringLiteral("tmp/download.csv"), download);

    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const OutputResult result =
        Convert2TaFiles(m_state, m_view, {m_state.strTempPad + QStringLiteral("download.csv"), {}});
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!result.success);
    QVERIFY(result.writtenFiles.isEmpty());
    QCOMPARE(outputFiles(), before);
    QVERIFY(errorLog().contains("DiskRWBas.WriteFileToDisk"));
}

QTEST_GUILESS_MAIN(tst_PerStock)
#include "tst_perstock.moc"
