#include "gui/frmRunReport.h"

#include "app/RunReportModel.h"
#include "gui/ReportChart.h"
#include "gui/WindowColours.h"
#include "gui/WindowParts.h"
#include "output/QuotesReadBack.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The help page of the window.
constexpr int kHelpContext = 110;
}  // namespace

frmRunReport::frmRunReport(const AppState& state, QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                         | Qt::WindowCloseButtonHint),
      m_state(state), m_model(new RunReportModel(state, this)), m_filter(new RunReportFilter(*m_model, this))
{
    setObjectName(QStringLiteral("frmRunReport"));
    setModal(false);

    tblReport = Named(new QTableView, "tblReport");
    tblReport->setModel(m_filter);
    tblReport->setSortingEnabled(true);
    tblReport->sortByColumn(-1, Qt::AscendingOrder);
    tblReport->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblReport->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tblReport->setWordWrap(false);
    tblReport->verticalHeader()->hide();
    tblReport->horizontalHeader()->setStretchLastSection(true);
    chart = new ReportChart(state, this);

    chkNeedsALook = Named(new QCheckBox, "chkNeedsALook");
    cmdCopy = Named(new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString()), "cmdCopy");
    cmdRetry = Named(new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QString()), "cmdRetry");
    cmdCopy->setAutoDefault(false);
    cmdRetry->setAutoDefault(false);
    auto* tools = new QHBoxLayout;
    tools->addWidget(chkNeedsALook);
    tools->addStretch(1);
    tools->addWidget(cmdCopy);
    tools->addWidget(cmdRetry);

    const HelpAndClose foot = AddHelpAndClose(this, m_state, kHelpContext, "framButtons");
    framButtons = foot.frame;
    cmdHelp = foot.help;
    cmdCancel = foot.cancel;

    auto* split = new QSplitter(Qt::Vertical);
    split->setChildrenCollapsible(false);
    split->addWidget(tblReport);
    split->addWidget(chart);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(split, 1);
    layout->addWidget(framButtons);
    setSizeGripEnabled(true);

    connect(chkNeedsALook, &QCheckBox::toggled, this, [this](bool only) {
        m_filter->setOnlyNeedingALook(only);
        ShowChartOf(tblReport->currentIndex().row());
    });
    connect(cmdCopy, &QPushButton::clicked, this, &frmRunReport::cmdCopy_Click);
    connect(new QShortcut(QKeySequence::Copy, tblReport), &QShortcut::activated, this, &frmRunReport::cmdCopy_Click);
    connect(cmdRetry, &QPushButton::clicked, this, [this] {
        if (onRetry)
            onRetry();
    });
    connect(tblReport->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ShowChartOf(current.row()); });
}

void frmRunReport::Form_Load()
{
    setWindowTitle(m_state.text(TextId::ReportTitle));
    chkNeedsALook->setText(m_state.text(TextId::OnlyCodesNeedingALook));
    cmdCopy->setText(m_state.text(TextId::CopyRows));
    cmdCopy->setToolTip(m_state.text(TextId::CopyRowsTip));
    cmdRetry->setText(m_state.text(TextId::AskFailedAgain));
    cmdRetry->setToolTip(m_state.text(TextId::AskFailedAgainTip));
    cmdHelp->setText(m_state.text(TextId::Help));
    cmdCancel->setText(m_state.text(TextId::ReportClose));
    ColourWindow(this);
    const QFontMetrics metrics = fontMetrics();
    resize(metrics.averageCharWidth() * 150, metrics.height() * 52);
    CentreOverOwner(this);
    FitToScreen(this);
}

void frmRunReport::ShowReport(const QList<ReportRow>& rows)
{
    m_model->setRows(rows);
    tblReport->resizeColumnsToContents();
    // A reason or a path can be a screen wide; the column stays readable and the tool tip has it all.
    const int widest = fontMetrics().averageCharWidth() * 50;
    for (const int column : {int(RunReportModel::Name), int(RunReportModel::Reason)})
        tblReport->setColumnWidth(column, std::min(tblReport->columnWidth(column), widest));
    ShowRetryState();
    if (m_filter->rowCount() > 0)
        tblReport->selectRow(0);
    else
        chart->ShowLine(m_state.text(TextId::ChartPickACode));
}

void frmRunReport::ShowChartOf(int row)
{
    if (row < 0 || row >= m_filter->rowCount())
        return chart->ShowLine(m_state.text(TextId::ChartPickACode));
    const ReportRow& report = m_filter->reportRow(row);
    if (report.file.isEmpty())
        return chart->ShowLine(report.reason.isEmpty() ? m_state.text(TextId::ChartNoQuotes) : report.reason);
    chart->ShowQuotes(ReadBackQuotes(report.file, m_state, report.code, report.name));
}

void frmRunReport::cmdCopy_Click()
{
    QList<int> rows;
    for (const QModelIndex& index : tblReport->selectionModel()->selectedRows())
        rows << index.row();
    QApplication::clipboard()->setText(m_filter->rowsAsText(rows));
}

void frmRunReport::ShowRetryState()
{
    cmdRetry->setEnabled(onRetry && !RetryEntries(m_model->rows()).isEmpty());
}
