#pragma once

#include "app/RunReport.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

struct AppState;

// The report window's table without its widgets: a row per code, the columns of the report file,
// headers and outcomes in the interface language. Sorting goes by what a column means (lines as
// numbers, days as days), and the filter can keep only the codes that need a look.
class RunReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Code, Name, Outcome, Reason, Lines, First, Last, File, Columns };

    explicit RunReportModel(const AppState& state, QObject* parent = nullptr);

    void setRows(QList<ReportRow> rows);
    const QList<ReportRow>& rows() const { return m_rows; }
    const ReportRow& row(int r) const { return m_rows.at(r); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of a cell as the table shows it.
    QString text(int row, int column) const;
    // The outcome as the interface language words it.
    QString outcomeText(CodeOutcome outcome) const;

private:
    const AppState& m_state;
    QList<ReportRow> m_rows;
};

// The table's order and filter.
class RunReportFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit RunReportFilter(RunReportModel& model, QObject* parent = nullptr);

    // Only the codes that need a look (everything but written), or every code.
    void setOnlyNeedingALook(bool only);
    bool onlyNeedingALook() const { return m_onlyNeedingALook; }

    // The report row behind a row of this model.
    const ReportRow& reportRow(int row) const;
    // The rows given (of this model), or every row shown when none is given, as lines of
    // tab-separated cells under a line of the column headers: what a spreadsheet pastes as a table.
    QString rowsAsText(QList<int> rows) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    RunReportModel& m_model;
    bool m_onlyNeedingALook = false;
};
