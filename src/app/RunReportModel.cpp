/*
 * Shows report rows in a table through a table model and a sort and filter proxy on top of it.
 * RunReportModel holds the rows, gives each cell's text in the interface language, and gives a
 * sort key under Qt::UserRole. RunReportFilter sorts by that role and can hide the rows NeedsALook
 * rejects. The rows are only ever replaced whole, through setRows.
 */
#include "app/RunReportModel.h"

#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QDir>

#include <algorithm>
#include <array>

namespace {
// In the order of the columns.
constexpr std::array<TextId, RunReportModel::Columns> kHeaders{
    TextId::ReportCode,  TextId::ReportName,  TextId::ReportOutcome, TextId::ReportReason,
    TextId::ReportLines, TextId::ReportFirst, TextId::ReportLast,    TextId::ReportFile};

// In the order of the outcomes.
constexpr std::array<TextId, 7> kOutcomes{TextId::OutcomeWritten,  TextId::OutcomeAppended, TextId::OutcomeRewritten,
                                          TextId::OutcomeNoQuotes, TextId::OutcomeFailed,   TextId::OutcomeNotAsked,
                                          TextId::OutcomeNotSaved};
}  // namespace

RunReportModel::RunReportModel(const AppState& state, QObject* parent) : QAbstractTableModel(parent), m_state(state) {}

void RunReportModel::setRows(QList<ReportRow> rows)
{
    // The reset around the swap makes the proxy and any attached views drop their old indexes and
    // rebuild.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int RunReportModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RunReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QString RunReportModel::outcomeText(CodeOutcome outcome) const
{
    // Indexes kOutcomes by the enumeration's value, so that table has to keep the outcomes' order.
    return m_state.text(kOutcomes[static_cast<size_t>(outcome)]);
}

QString RunReportModel::text(int r, int column) const
{
    const ReportRow& row = m_rows.at(r);
    switch (column) {
    case Code:
        return row.code;
    case Name:
        return row.name;
    case Outcome:
        return outcomeText(row.outcome);
    case Reason:
        return row.reason;
    case Lines:
        // Zero lines are shown as an empty cell, as in the report file.
        return row.lines > 0 ? QString::number(row.lines) : QString();
    case First:
        return row.first.toString(Qt::ISODate);
    case Last:
        return row.last.toString(Qt::ISODate);
    case File:
        // Shown with the platform's separators, such as backslashes on Windows.
        return QDir::toNativeSeparators(row.file);
    default:
        return QString();
    }
}

QVariant RunReportModel::data(const QModelIndex& index, int role) const
{
    // An invalid index or a row past the end gives an empty QVariant.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ReportRow& row = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    // Only the long columns Reason and File get a tooltip, repeating the cell's text.
    if (role == Qt::ToolTipRole && (index.column() == Reason || index.column() == File))
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && index.column() == Lines)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // What the order goes by: numbers as numbers, days as days, the outcome in its own order.
    if (role == Qt::UserRole) {
        switch (index.column()) {
        case Outcome:
            // The outcome sorts in the enumeration's order, not by its translated word; the text
            // columns sort on lowercased text, so case is ignored.
            return int(row.outcome);
        case Lines:
            return qlonglong(row.lines);
        case First:
            return row.first;
        case Last:
            return row.last;
        default:
            return text(index.row(), index.column()).toLower();
        }
    }
    return {};
}

QVariant RunReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Anything other than an in-range horizontal display header goes to the base class, which
    // numbers the rows.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= Columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_state.text(kHeaders[size_t(section)]);
}

RunReportFilter::RunReportFilter(RunReportModel& model, QObject* parent) : QSortFilterProxyModel(parent), m_model(model)
{
    setSourceModel(&model);
    // With this sort role, sorting uses the keys from data() under Qt::UserRole instead of the
    // display text.
    setSortRole(Qt::UserRole);
}

void RunReportFilter::setOnlyNeedingALook(bool only)
{
    m_onlyNeedingALook = only;
    // invalidateFilter runs filterAcceptsRow again on every row, so the switch takes effect at
    // once.
    invalidateFilter();
}

const ReportRow& RunReportFilter::reportRow(int row) const
{
    // Maps a proxy row to its source row; column 0 is enough because the rows are whole.
    return m_model.row(mapToSource(index(row, 0)).row());
}

QString RunReportFilter::rowsAsText(QList<int> rows) const
{
    if (rows.isEmpty()) {
        // An empty list means every row currently shown, in the proxy's sorted and filtered order.
        for (int r = 0; r < rowCount(); ++r)
            rows << r;
    }
    // Sorting the rows makes the text follow the table's order, however the selection was made.
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    QStringList cells;
    for (int c = 0; c < RunReportModel::Columns; ++c)
        cells << m_model.headerData(c, Qt::Horizontal).toString();
    lines << cells.join(u'\t');
    for (const int r : std::as_const(rows)) {
        cells.clear();
        // The cells come from the source model's display text, not the sort keys, so the copy
        // reads like the table.
        const int source = mapToSource(index(r, 0)).row();
        for (int c = 0; c < RunReportModel::Columns; ++c)
            cells << m_model.text(source, c);
        lines << cells.join(u'\t');
    }
    // A newline ends the last line as well.
    return lines.join(u'\n') + u'\n';
}

bool RunReportFilter::filterAcceptsRow(int sourceRow, const QModelIndex& /*sourceParent*/) const
{
    // With the filter off, every row is accepted.
    return !m_onlyNeedingALook || NeedsALook(m_model.row(sourceRow));
}
