#include "app/RunReportModel.h"
#include "gui/QtDialogs.h"
#include "gui/ReportChart.h"
#include "gui/frmMsgBox.h"
#include "gui/frmRunReport.h"
#include "output/OutputFormat.h"
#include "state/AppState.h"
#include "support/TestHome.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {
// Runs `act` on the modal dialog as soon as it is shown.
void WhenModalShows(std::function<void(QWidget*)> act, int triesLeft = 200)
{
    QTimer::singleShot(10, qApp, [act, triesLeft] {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
        else if (triesLeft > 0)
            WhenModalShows(act, triesLeft - 1);
        else
            qFatal("no modal dialog was shown");
    });
}

// The report of a run with a written code whose file holds a price off by a factor of 100 on one
// day, a failed code, and a code written in a layout without a close column.
struct ReportWindow {
    TestHome home;
    AppState state;
    RecordingShell shell;
    frmRunReport window{state, nullptr};
    QList<ReportRow> rows;

    explicit ReportWindow(const QString& taal)
    {
        ApplyLanguageTexts(state, taal);
        state.strTaal = taal;
        state.strHTMLHelpFilePath = home.path(QStringLiteral("help/"));
        home.write(QStringLiteral("help/110.html"), "<p>report</p>");
        state.strOutputFormat = QStringLiteral("Code,0,Date,1,Close,2,Volume,3,");
        state.strOutputDateFormat = QStringLiteral("YYYYMMDD");
        state.strDelimiter = QStringLiteral(",");
        state.bDecimalDot = true;
        state.strLandCode = QStringLiteral("0");
        home.write(QStringLiteral("AAPL.csv"), "AAPL,20240102,185.6,100\r\nAAPL,20240103,1.843,120\r\n"
                                               "AAPL,20240104,182.1,90\r\nAAPL,20240105,181.2,80\r\n");
        rows = {{QStringLiteral("AAPL"),
                 QStringLiteral("Apple"),
                 CodeOutcome::Written,
                 {},
                 4,
                 QDate(2024, 1, 2),
                 QDate(2024, 1, 5),
                 home.path(QStringLiteral("AAPL.csv"))},
                {QStringLiteral("IBM"),
                 QStringLiteral("IBM"),
                 CodeOutcome::Failed,
                 QStringLiteral("HTTP 500"),
                 0,
                 {},
                 {},
                 {}}};
        window.onRetry = [this] { ++retries; };
        window.Form_Load();
        window.ShowReport(rows);
        window.show();
    }
    int retries = 0;
};
}  // namespace

class tst_RunReportWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void tableChartAndButtons_data();
    void tableChartAndButtons();
    void chartSaysWhenTheLayoutCannotBeRead();
    void endOfRunNoticeOpensTheDetails_data();
    void endOfRunNoticeOpensTheDetails();
};

void tst_RunReportWindow::tableChartAndButtons_data()
{
    QTest::addColumn<QString>("taal");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << "English"
                             << "Run report";
    QTest::newRow("Dutch") << "Nederlands"
                           << "Downloadverslag";
}

// Each code with its outcome and reason; the written code's file as a chart with its one marked
// day; the failed code's reason in place of a chart; the filter, Retry and F1.
void tst_RunReportWindow::tableChartAndButtons()
{
    QFETCH(QString, taal);
    QFETCH(QString, title);
    ReportWindow w(taal);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QCOMPARE(w.window.windowTitle(), title);
    QAbstractItemModel* table = w.window.tblReport->model();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->index(1, RunReportModel::Outcome).data().toString(), w.state.text(TextId::OutcomeFailed));
    QCOMPARE(table->index(1, RunReportModel::Reason).data().toString(), QStringLiteral("HTTP 500"));

    // The first row is chosen and drawn: four days, the one off by a factor of 100 marked, and the
    // day after it, which moved as much back.
    QCOMPARE(w.window.chart->line(), QString());
    QCOMPARE(w.window.chart->daysDrawn(), 4);
    QCOMPARE(w.window.chart->daysMarked(), 2);

    w.window.tblReport->selectRow(1);
    QCOMPARE(w.window.chart->line(), QStringLiteral("HTTP 500"));

    w.window.chkNeedsALook->setChecked(true);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->index(0, RunReportModel::Code).data().toString(), QStringLiteral("IBM"));

    QVERIFY(w.window.cmdRetry->isEnabled());
    w.window.cmdRetry->click();
    QCOMPARE(w.retries, 1);

    QTest::keyClick(&w.window, Qt::Key_F1);
    QCOMPARE(w.shell.opened.size(), 1);
    QVERIFY(w.shell.opened[0].toLocalFile().endsWith(QStringLiteral("/help/110.html")));

    // A report without failed codes has nothing to ask again.
    w.window.ShowReport({w.rows[0]});
    QVERIFY(!w.window.cmdRetry->isEnabled());
}

void tst_RunReportWindow::chartSaysWhenTheLayoutCannotBeRead()
{
    ReportWindow w(QStringLiteral("English"));
    w.state.strOutputFormat = QStringLiteral("Code,0,Date,1,Open,2,");
    w.window.ShowChartOf(0);
    QCOMPARE(w.window.chart->line(), w.state.text(TextId::ChartLayoutUnreadable));
    QCOMPARE(w.window.chart->daysDrawn(), 0);
}

void tst_RunReportWindow::endOfRunNoticeOpensTheDetails_data()
{
    QTest::addColumn<QString>("taal");
    QTest::newRow("English") << "English";
    QTest::newRow("Dutch") << "Nederlands";
}

// The notice at the end of a run has "Details…" beside "Open folder", and it opens the report.
void tst_RunReportWindow::endOfRunNoticeOpensTheDetails()
{
    QFETCH(QString, taal);
    AppState state;
    ApplyLanguageTexts(state, taal);
    state.strTaal = taal;
    state.sDocumentsFolder = QStringLiteral("/tmp/");
    QtDialogs dialogs(state);
    installDialogs(&dialogs);
    QString caption;
    WhenModalShows([&](QWidget* box) {
        QAbstractButton* details = static_cast<frmMsgBox*>(box)->buttons().value(2);
        caption = details ? details->text() : QString();
        if (details)
            details->click();
    });
    int opened = 0;
    ShowNoticeWithFolder(QStringLiteral("2 code(s) asked"), QStringLiteral("/tmp/quotes/"), [&] { ++opened; });
    installDialogs(nullptr);
    QCOMPARE(caption, state.text(TextId::ReportDetails));
    QCOMPARE(opened, 1);
}

QTEST_MAIN(tst_RunReportWindow)
#include "tst_runreportwindow.moc"
