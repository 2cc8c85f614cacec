#pragma once

#include "app/RunReport.h"

#include <QDialog>

#include <functional>

struct AppState;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QTableView;
class ReportChart;
class RunReportFilter;
class RunReportModel;

// The report of a run (not modal): a row per code with its outcome, reason, lines, days and file,
// sortable by column, filtered to the codes that need a look when asked; the selected code's file
// as a chart below; "Ask the failed codes again".
class frmRunReport : public QDialog {
    Q_OBJECT
public:
    frmRunReport(const AppState& state, QWidget* owner);

    // Captions in the interface language, then the window's size and place.
    void Form_Load();
    // Shows these rows (the report of the run just ended, or the one read back from its file).
    void ShowReport(const QList<ReportRow>& rows);
    // Shows the chart of the row shown at `row` (of the table as sorted and filtered).
    void ShowChartOf(int row);

    // "Ask the failed codes again" was clicked; empty leaves the button disabled.
    std::function<void()> onRetry;

    QTableView* tblReport;
    QCheckBox* chkNeedsALook;
    QPushButton *cmdCopy, *cmdRetry, *cmdHelp, *cmdCancel;
    QGroupBox* framButtons;
    ReportChart* chart;
    RunReportFilter* filter() const { return m_filter; }

private:
    void cmdCopy_Click();
    void ShowRetryState();

    const AppState& m_state;
    RunReportModel* m_model;
    RunReportFilter* m_filter;
};
