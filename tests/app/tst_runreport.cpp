#include "app/RunReport.h"
#include "app/RunReportModel.h"
#include "state/AppState.h"
#include "texts/Texts.h"

#include <QTest>

namespace {
ReportRow Row(const char* code, CodeOutcome outcome, const char* reason = "", qsizetype lines = 0)
{
    ReportRow row{QString::fromUtf8(code),
                  QString::fromUtf8(code) + QStringLiteral(" Inc"),
                  outcome,
                  QString::fromUtf8(reason),
                  lines,
                  {},
                  {},
                  {}};
    if (lines > 0) {
        row.first = QDate(2024, 1, 2);
        row.last = QDate(2024, 1, 31);
        row.file = QStringLiteral("/q/") + row.code + QStringLiteral(".csv");
    }
    return row;
}

const QList<ReportRow> kRows{Row("AAPL", CodeOutcome::Written, "", 21), Row("IBM", CodeOutcome::Failed, "HTTP 500"),
                             Row("KO", CodeOutcome::Appended, "", 3), Row("MSFT", CodeOutcome::NoQuotes, "no data"),
                             Row("X", CodeOutcome::NotAsked, "not asked: stopped by the user")};
}  // namespace

// The report file's format, the retry's choice of codes and the window's table model.
class tst_RunReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileFormat();
    void fileReadsBackEveryOutcome();
    void retryTakesFailedAndNotAsked();
    void tableSortsFiltersAndCopies_data();
    void tableSortsFiltersAndCopies();
};

// Header, outcome words, empty fields for what a code does not have, quotes only where a field
// holds a comma or a quote.
void tst_RunReport::fileFormat()
{
    ReportRow odd = Row("BRK.B", CodeOutcome::Failed, "Error: \"limit\", try later");
    odd.name = QStringLiteral("Berkshire, class B");
    const QString csv = ReportCsv({kRows[0], odd});
    QCOMPARE(csv, QStringLiteral("Code,Name,Outcome,Reason,Lines,First,Last,File\r\n"
                                 "AAPL,AAPL Inc,written,,21,2024-01-02,2024-01-31,/q/AAPL.csv\r\n"
                                 "BRK.B,\"Berkshire, class B\",failed,\"Error: \"\"limit\"\", try later\",,,,"));
    QCOMPARE(ReadReportCsv(csv), (QList<ReportRow>{kRows[0], odd}));
}

void tst_RunReport::fileReadsBackEveryOutcome()
{
    QList<ReportRow> rows = kRows;
    rows << Row("R", CodeOutcome::Rewritten, "", 5) << Row("S", CodeOutcome::NotSaved, "file not written: Disk full");
    QCOMPARE(ReadReportCsv(ReportCsv(rows)), rows);
    // LF line ends (a file passed through a script) read the same; a line of no outcome is no row.
    QString lf = ReportCsv(rows).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(ReadReportCsv(lf + QStringLiteral("\njunk,line\n")), rows);
}

void tst_RunReport::retryTakesFailedAndNotAsked()
{
    QCOMPARE(RetryEntries(kRows), (QStringList{QStringLiteral("IBM,IBM Inc"), QStringLiteral("X,X Inc")}));
    // The retried rows take their codes' places; a code the report did not have comes last.
    const QList<ReportRow> again{Row("X", CodeOutcome::Written, "", 2), Row("IBM", CodeOutcome::Failed, "HTTP 502"),
                                 Row("NEW", CodeOutcome::Written, "", 1)};
    const QList<ReportRow> merged = WithRetried(kRows, again);
    QCOMPARE(merged.size(), 6);
    QCOMPARE(merged[1], again[1]);
    QCOMPARE(merged[4], again[0]);
    QCOMPARE(merged[5], again[2]);
    QCOMPARE(merged[0], kRows[0]);
}

void tst_RunReport::tableSortsFiltersAndCopies_data()
{
    QTest::addColumn<QString>("taal");
    QTest::addColumn<QString>("failedWord");
    QTest::newRow("English") << "English"
                             << "failed";
    QTest::newRow("Dutch") << "Nederlands"
                           << "mislukt";
}

void tst_RunReport::tableSortsFiltersAndCopies()
{
    QFETCH(QString, taal);
    QFETCH(QString, failedWord);
    AppState state;
    ApplyLanguageTexts(state, taal);
    RunReportModel model(state);
    model.setRows(kRows);
    RunReportFilter table(model);
    QCOMPARE(table.rowCount(), 5);
    QCOMPARE(table.index(1, RunReportModel::Outcome).data().toString(), failedWord);

    // Lines as numbers: 3 before 21, the codes without lines first.
    table.sort(RunReportModel::Lines, Qt::DescendingOrder);
    QCOMPARE(table.reportRow(0).code, QStringLiteral("AAPL"));
    QCOMPARE(table.reportRow(1).code, QStringLiteral("KO"));

    table.setOnlyNeedingALook(true);
    QCOMPARE(table.rowCount(), 4);
    for (int r = 0; r < table.rowCount(); ++r)
        QVERIFY(table.reportRow(r).outcome != CodeOutcome::Written);

    table.sort(RunReportModel::Code, Qt::AscendingOrder);
    const QStringList copied = table.rowsAsText({1}).split(u'\n');
    QCOMPARE(copied.size(), 3);  // the headers, the row, and the end of the last line
    QCOMPARE(copied[0].split(u'\t').size(), int(RunReportModel::Columns));
    QCOMPARE(copied[1], QStringLiteral("KO\tKO Inc\t") + model.outcomeText(CodeOutcome::Appended)
                            + QStringLiteral("\t\t3\t2024-01-02\t2024-01-31\t/q/KO.csv"));
    // None selected: every row shown.
    QCOMPARE(table.rowsAsText({}).count(u'\n'), 5);
}

QTEST_GUILESS_MAIN(tst_RunReport)
#include "tst_runreport.moc"
