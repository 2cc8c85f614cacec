// What an appended stock file says about its history, read in the current output format: its first
// date (unknown when it begins in another format) and its close on the day compared.
#include "output/FileHistory.h"
#include "output/OutputFormat.h"
#include "state/AppState.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each test writes its file to the same path in one temporary folder and reads it back through
// ReadFileHistory or CompareFileHistory.
class tst_FileHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheFile_data();
    void readsTheFile();
    void changeBeyondHalfAPercent_data();
    void changeBeyondHalfAPercent();

private:
    QString write(const QByteArray& bytes);
    QTemporaryDir m_dir;
};

// Truncates and overwrites the one stock.csv on every call, so rows never see each other's files.
// A short write stops the whole test with qFatal.
QString tst_FileHistory::write(const QByteArray& bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("stock.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

namespace {
// The output format puts the date in column 1 and the close in column 5. Only the delimiter, the
// decimal sign and the date format change from row to row.
AppState Settings(const QString& delimiter, bool dot, const QString& dateFormat)
{
    AppState s;
    s.strOutputFormat = QStringLiteral("Code,0,Date,1,Open,2,High,3,Low,4,Close,5,Volume,6,");
    s.strDelimiter = delimiter;
    s.bDecimalDot = dot;
    s.strOutputDateFormat = dateFormat;
    return s;
}
}  // namespace

void tst_FileHistory::readsTheFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<bool>("dot");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<double>("close");  // 0: the file does not have the day

    const QString iso = QStringLiteral("YYYY-MM-DD");
    // The header line is passed over. The first date is 2024-01-02, and the close on the compared
    // day, 2024-01-03, is 1.75.
    QTest::newRow("ascending, with a header")
        << QByteArray("Ticker,Date,Open,High,Low,Close,Volume\r\nX,2024-01-02,1,2,1,1.5,9\r\n"
                      "X,2024-01-03,1,2,1,1.75,9\r\n")
        << QStringLiteral(",") << true << iso << QDate(2024, 1, 2) << 1.75;
    // The first date is the oldest one, 2024-01-02, even though it is on the last line.
    QTest::newRow("descending, LF line ends")
        << QByteArray("X,2024-01-04,1,2,1,1.5,9\nX,2024-01-03,1,2,1,1.25,9\nX,2024-01-02,1,2,1,1,9\n")
        << QStringLiteral(",") << true << iso << QDate(2024, 1, 2) << 1.25;
    // With a decimal comma, "2,5" in the close column reads as 2.5.
    QTest::newRow("semicolons and a decimal comma")
        << QByteArray("X;20240102;1;2;1;1,5;9\r\nX;20240103;1;2;1;2,5;9\r\n") << QStringLiteral(";") << false
        << QStringLiteral("YYYYMMDD") << QDate(2024, 1, 2) << 2.5;
    // The file skips 2024-01-03, so no close is found, and the test sees it as 0.
    QTest::newRow("without the day") << QByteArray("X,2024-01-02,1,2,1,1.5,9\r\nX,2024-01-04,1,2,1,1.5,9\r\n")
                                     << QStringLiteral(",") << true << iso << QDate(2024, 1, 2) << 0.0;
    // Written in another date format first: its first date is not known, the day compared is.
    QTest::newRow("begun in another format")
        << QByteArray("X,02/01/2024,1,2,1,1.5,9\r\nX,03/01/2024,1,2,1,1.5,9\r\nX,2024-01-03,1,2,1,3.5,9\r\n")
        << QStringLiteral(",") << true << iso << QDate() << 3.5;
}

void tst_FileHistory::readsTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, delimiter);
    QFETCH(bool, dot);
    QFETCH(QString, dateFormat);
    QFETCH(QDate, first);
    QFETCH(double, close);
    // The compared day is 2024-01-03 in every row.
    const FileHistory history = ReadFileHistory(write(file), Settings(delimiter, dot, dateFormat), QDate(2024, 1, 3));
    QCOMPARE(history.first, first);
    // value_or(0.0) turns a missing close into the column's 0.
    QCOMPARE(history.close.value_or(0.0), close);
}

// The file's close is 100. A move of 0.4% is not reported, while moves of 0.6% up or down are. A
// close of 25 stands for a 4-for-1 split.
void tst_FileHistory::changeBeyondHalfAPercent_data()
{
    QTest::addColumn<double>("sourceClose");
    QTest::addColumn<bool>("changed");
    QTest::newRow("the same") << 100.0 << false;
    QTest::newRow("0.4% up") << 100.4 << false;
    QTest::newRow("0.6% up") << 100.6 << true;
    QTest::newRow("0.6% down") << 99.4 << true;
    QTest::newRow("a 4-for-1 split") << 25.0 << true;
}

void tst_FileHistory::changeBeyondHalfAPercent()
{
    QFETCH(double, sourceClose);
    QFETCH(bool, changed);
    // A close of 100 on the compared day, 2024-01-03, and a first date of 2024-01-02, which the
    // result must report as fileStart.
    const QString path = write("X,2024-01-02,1,2,1,90,9\r\nX,2024-01-03,1,2,1,100,9\r\n");
    // Only the date and the source close are given; the other fields are left value-initialized.
    const DayQuote day{QDate(2024, 1, 3), {}, {}, {}, sourceClose, {}};
    const std::optional<ChangedHistory> found =
        CompareFileHistory(path, Settings(QStringLiteral(","), true, QStringLiteral("YYYY-MM-DD")), day);
    QCOMPARE(found.has_value(), changed);
    // A reported change carries both closes and the file's first date.
    if (found) {
        QCOMPARE(found->fileClose, 100.0);
        QCOMPARE(found->sourceClose, sourceClose);
        QCOMPARE(found->fileStart, QDate(2024, 1, 2));
    }
}

QTEST_GUILESS_MAIN(tst_FileHistory)
#include "tst_filehistory.moc"
