#include "OutputFixture.h"

#include <QTest>

// All stocks in one file, named for the download list and written as the conversion goes.
class tst_AllInOne : public OutputFixture {
    Q_OBJECT
private Q_SLOTS:
    void writesFiles_data();
    void writesFiles();
};

void tst_AllInOne::writesFiles_data()
{
    addWritesFilesColumns();
    const QByteArray two(kTwoStocks);
    const FileMap none;

    QTest::newRow("all in one, named for the list, with header")
        << two << QStringLiteral("arrangement=all|dllist|header=") + QLatin1String(kHeader) << none
        << Files({{"AEX.csv", Lines({kHeader, kA4, kA3, kP3, kP4})}}) << true;
    QTest::newRow("all in one without the list name") << two << "arrangement=all" << none << none << false;
    // What depends on the whole text: a header text found in it is not added again; a quote left
    // by a code is settled after the decimal change. Both are written as the conversion goes.
    QTest::newRow("all in one, header text found in the quotes")
        << two << "arrangement=all|dllist|header=PHIA.AS,D" << none << Files({{"AEX.csv", Lines({kA4, kA3, kP3, kP4})}})
        << true;
    QTest::newRow("all in one, a quoted code with a decimal comma")
        << QByteArray(kAsmlOnly).replace("ASML.AS", "ASML'.AS") << "arrangement=all|dllist|dot=0" << none
        << Files({{"AEX.csv", Lines({"ASML'.AS,D,01/04/24,650,5,655,648,25,652,1,410000",
                                     "ASML'.AS,D,01/03/24,640,651,5,639,8,650,5,380000"})}})
        << true;
}

void tst_AllInOne::writesFiles()
{
    checkWritesFiles();
}

QTEST_GUILESS_MAIN(tst_AllInOne)
#include "tst_allinone.moc"
