/*
 * Tests the per-date arrangement of the output files. writesFiles hands each row of its table to
 * the fixture's shared checkWritesFiles; each row holds a download, a settings string, the files
 * present beforehand, the files expected and whether the run should succeed.
 * filesNamedForTheDayOfTheirQuotes instead runs a download spanning 1975 and 2024 itself, with a
 * two-digit-year output format, and checks the names and content of the files it writes.
 */
#include "OutputFixture.h"

#include "convert/Dates.h"

#include <QDate>
#include <QTest>

// One file per date of a download list, or one file of every date for a single stock.
class tst_PerDate : public OutputFixture {
    Q_OBJECT
private Q_SLOTS:
    void writesFiles_data();
    void writesFiles();
    void filesNamedForTheDayOfTheirQuotes_data();
    void filesNamedForTheDayOfTheirQuotes();
};

void tst_PerDate::writesFiles_data()
{
    // Declares the columns that every row below fills, in the same order.
    addWritesFilesColumns();
    const QByteArray two(kTwoStocks);
    const QByteArray asml(kAsmlOnly);
    const FileMap none;

    // The TAB inside the name comes out as a space, so it cannot be read as a delimiter between
    // fields.
    QTest::newRow("per date, a TAB inside a name")
        << QByteArray(kAsmlOnly).replace("Asml Holding", "Asml\tHolding")
        << "arrangement=date|delim=tab|format=Name,0,Date,1,Close,2," << none
        << Files({{"2024-01-03 AEX.csv", Lines({"Asml Holding\t01/03/24\t650.5"})},
                  {"2024-01-04 AEX.csv", Lines({"Asml Holding\t01/04/24\t652.1"})}})
        << true;
    QTest::newRow("per date with a list")
        << two << "arrangement=date" << none
        << Files({{"2024-01-03 AEX.csv", Lines({kA3, kP3})}, {"2024-01-04 AEX.csv", Lines({kA4, kP4})}}) << true;
    // With dot=0 the prices get a decimal comma, so the delimiter has to be something else, here a
    // semicolon.
    QTest::newRow("per date, decimal comma")
        << two << "arrangement=date|dot=0|delim=;" << none
        << Files({{"2024-01-03 AEX.csv", Lines({"ASML.AS;D;01/03/24;640;651,5;639,8;650,5;380000",
                                                "PHIA.AS;D;01/03/24;18,5;18,9;18,4;18,8;5100000"})},
                  {"2024-01-04 AEX.csv", Lines({"ASML.AS;D;01/04/24;650,5;655;648,25;652,1;410000",
                                                "PHIA.AS;D;01/04/24;18,8;19,1;18,7;19,05;4800000"})}})
        << true;
    // Commas become the delimiter once, also where the delimiter holds one (a settings file's).
    QTest::newRow("per date, a delimiter holding a comma")
        << two << "arrangement=date|delim=,;" << none
        << Files({{"2024-01-03 AEX.csv", Lines({"ASML.AS,;D,;01/03/24,;640,;651.5,;639.8,;650.5,;380000",
                                                "PHIA.AS,;D,;01/03/24,;18.5,;18.9,;18.4,;18.8,;5100000"})},
                  {"2024-01-04 AEX.csv", Lines({"ASML.AS,;D,;01/04/24,;650.5,;655,;648.25,;652.1,;410000",
                                                "PHIA.AS,;D,;01/04/24,;18.8,;19.1,;18.7,;19.05,;4800000"})}})
        << true;
    // With list=0 one file named for the stock's code holds all its dates in ascending order, and
    // the header given in the settings is not written.
    QTest::newRow("single stock: sorted, no header")
        << asml << QStringLiteral("arrangement=date|list=0|header=") + QLatin1String(kHeader) << none
        << Files({{"ASML.AS.csv", Lines({kA3, kA4})}}) << true;
}

void tst_PerDate::writesFiles()
{
    // Runs the current row of writesFiles_data.
    checkWritesFiles();
}

// Each date's file is named for the day of its quotes, whatever the output date format: a
// two-digit year read back from the lines would put a quote of 1975 in 2075.
void tst_PerDate::filesNamedForTheDayOfTheirQuotes_data()
{
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QByteArray>("line1975");
    // Both lines are 3 January 1975, written in the format named by the row.
    QTest::newRow("DD/MM/YY") << "DD/MM/YY" << QByteArray("ASML.AS,D,03/01/75,6.4,6.5,6.3,6.5,3800");
    QTest::newRow("YYMMDD") << "YYMMDD" << QByteArray("ASML.AS,D,750103,6.4,6.5,6.3,6.5,3800");
}

void tst_PerDate::filesNamedForTheDayOfTheirQuotes()
{
    QFETCH(QString, dateFormat);
    QFETCH(QByteArray, line1975);
    Apply(m_state, QStringLiteral("arrangement=date|datefmt=") + dateFormat);
    // Starting on 1975-01-01 lets the 1975-01-03 quote through, so it gets a file of its own.
    m_state.lStartDate = DayNumber(QDate(1975, 1, 1));
    const QByteArray download = "Asml Holding,ASML.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                                "1975-01-03,6.4,6.5,6.3,6.5,6.5,3800\n"
                                "2024-01-04,650.5,655,648.25,652.1,652.1,410000\n";
    QVERIFY(run(download).success);
    const FileMap files = outputFiles();
    QCOMPARE(files.keys(), (QStringList{u"1975-01-03 AEX.csv"_qs, u"2024-01-04 AEX.csv"_qs}));
    // The 1975 file holds only its one quote, in the chosen date format and ending in CRLF.
    QCOMPARE(files.first(), line1975 + "\r\n");
}

QTEST_GUILESS_MAIN(tst_PerDate)
#include "tst_perdate.moc"
