// The main window's controls and their arrangement: the date frame with the modes, dates and
// lists on the left and the sources on the right, the buttons below, then progress and activity.
#include "gui/Icons.h"
#include "gui/NamedWidget.h"
#include "gui/WindowColours.h"
#include "gui/WindowParts.h"
#include "gui/frmPricegleaner.h"
#include "state/AppState.h"
#include "state/Sources.h"
#include "state/Version.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {
constexpr int IconSize = 22;

QLabel* Picture(const QPixmap& pixmap, const char* name)
{
    auto* label = Named(new QLabel, name);
    label->setPixmap(pixmap);
    label->setFixedSize(pixmap.size());
    return label;
}
}  // namespace

void frmPricegleaner::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildDateFrame());
    layout->addWidget(BuildBottomFrame());
    prgDownload = Named(new QProgressBar, "prgDownload");
    prgDownload->setTextVisible(false);
    prgDownload->setMaximumHeight(14);
    ColourProgressBar(prgDownload);
    layout->addWidget(prgDownload);
    // The activity line has its place whether a run shows it or not, and a long line is cut
    // rather than widening the window: the window keeps its size when a run starts or stops.
    lblActivity = Named(new QLabel, "lblActivity");
    lblActivity->setFixedHeight(lblActivity->fontMetrics().height());
    lblActivity->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    KeepPlaceWhenHidden(lblActivity);
    layout->addWidget(lblActivity);
    // A taller window keeps the controls where they are and leaves the room below them.
    layout->addStretch(1);
}

QWidget* frmPricegleaner::BuildDateFrame()
{
    fraDate = Named(new QGroupBox, "fraDate");
    optHist = Named(new QCheckBox, "optHist");
    optVandaag = Named(new QCheckBox, "optVandaag");
    optCompleet = Named(new QCheckBox, "optCompleet");
    optFonds = Named(new QCheckBox, "optFonds");
    optHist->setChecked(true);
    optCompleet->setChecked(true);
    connect(optHist, &QCheckBox::clicked, this, [this] { ModeClicked(optHist); });
    connect(optVandaag, &QCheckBox::clicked, this, [this] { ModeClicked(optVandaag); });
    connect(optCompleet, &QCheckBox::clicked, this, [this] { ListChoiceClicked(optCompleet); });
    connect(optFonds, &QCheckBox::clicked, this, [this] { ListChoiceClicked(optFonds); });

    // The six date selectors, day-month-year for the start and for the end date.
    picHistDateSelection = Named(new QWidget, "picHistDateSelection");
    auto* dates = new QGridLayout(picHistDateSelection);
    dates->setContentsMargins(0, 0, 0, 0);
    lblDay = Named(new QLabel, "lblDay");
    lblMonth = Named(new QLabel, "lblMonth");
    lblYear = Named(new QLabel, "lblYear");
    lblStart = Named(new QLabel, "lblStart");
    lblEnd = Named(new QLabel, "lblEnd");
    cboDagStart = Named(new QComboBox, "cboDagStart");
    cboMaandStart = Named(new QComboBox, "cboMaandStart");
    cboJaarStart = Named(new QComboBox, "cboJaarStart");
    cboDagEind = Named(new QComboBox, "cboDagEind");
    cboMaandEind = Named(new QComboBox, "cboMaandEind");
    cboJaarEind = Named(new QComboBox, "cboJaarEind");
    dates->addWidget(lblDay, 0, 1);
    dates->addWidget(lblMonth, 0, 2);
    dates->addWidget(lblYear, 0, 3);
    dates->addWidget(lblStart, 1, 0);
    dates->addWidget(cboDagStart, 1, 1);
    dates->addWidget(cboMaandStart, 1, 2);
    dates->addWidget(cboJaarStart, 1, 3);
    dates->addWidget(lblEnd, 2, 0);
    dates->addWidget(cboDagEind, 2, 1);
    dates->addWidget(cboMaandEind, 2, 2);
    dates->addWidget(cboJaarEind, 2, 3);
    for (QComboBox* box : {cboDagStart, cboMaandStart, cboDagEind, cboMaandEind})
        box->setMinimumWidth(60);
    for (QComboBox* box : {cboJaarStart, cboJaarEind})
        box->setMinimumWidth(75);

    cboDownloadList = Named(new QComboBox, "cboDownloadList");
    cboFonds = Named(new QComboBox, "cboFonds");
    cboFonds->setEnabled(false);
    // At least about 20 characters wide; the list selector grows with its names (ShowListNames).
    // A longer ticker name is cut in the box and shown whole in its list.
    for (QComboBox* box : {cboDownloadList, cboFonds}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(20);
    }

    auto* left = new QGridLayout;
    left->addWidget(optHist, 0, 0);
    left->addWidget(optVandaag, 0, 1);
    // The date boxes keep their width and place in a wider window.
    left->addWidget(picHistDateSelection, 1, 0, 1, 2, Qt::AlignLeft);
    left->addWidget(optCompleet, 2, 0);
    left->addWidget(cboDownloadList, 2, 1);
    left->addWidget(optFonds, 3, 0);
    left->addWidget(cboFonds, 3, 1);
    left->setRowMinimumHeight(1, 80);
    // A wider window widens the selectors of lists and tickers.
    left->setColumnStretch(1, 1);

    auto* frame = new QHBoxLayout(fraDate);
    frame->addLayout(left, 1);
    frame->addSpacing(16);
    frame->addWidget(BuildSourceColumn());
    return fraDate;
}

QWidget* frmPricegleaner::BuildSourceColumn()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // One option per source, in alphabetical order.
    std::vector<const SourceRecord*> sources;
    for (const SourceRecord& source : Sources())
        sources.push_back(&source);
    std::ranges::sort(sources, {}, [](const SourceRecord* source) { return std::string_view(source->name); });
    for (const SourceRecord* source : sources) {
        QString name = QString::fromLatin1(source->name);
        auto* option = new QRadioButton(name);
        option->setObjectName(QStringLiteral("opt") + name.remove(u' '));
        // MarketWatch can be chosen only on the command line.
        if (ChosenOnlyOnCommandLine(*source)) {
            option->setEnabled(false);
            option->setVisible(false);
        }
        layout->addWidget(option);
        connect(option, &QRadioButton::clicked, this, &frmPricegleaner::SourceChanged);
        m_sourceOptions[static_cast<std::size_t>(source->source)] = option;
    }
    lblMsgRemaining = Named(new QLabel, "lblMsgRemaining");
    lblMsgRemaining->setMinimumWidth(190);
    layout->addSpacing(6);
    layout->addWidget(lblMsgRemaining);
    layout->addStretch(1);
    return column;
}

QWidget* frmPricegleaner::BuildBottomFrame()
{
    fraBottom = Named(new QGroupBox, "fraBottom");
    imgConnected = Picture(Icons::Connected(IconSize), "imgConnected");
    imgNotConnected = Picture(Icons::Disconnected(IconSize), "imgNotConnected");
    const auto button = [this](const char* name, QStyle::StandardPixmap icon) {
        auto* b = Named(new QPushButton, name);
        b->setIcon(style()->standardIcon(icon));
        b->setMinimumWidth(96);
        return b;
    };
    cmdSettings = button("cmdSettings", QStyle::SP_FileDialogDetailedView);
    cmdEditList = button("cmdEditList", QStyle::SP_FileDialogContentsView);
    cmdGO = button("cmdGO", QStyle::SP_MediaPlay);
    cmdStop = button("cmdStop", QStyle::SP_MediaStop);
    cmdReport = button("cmdReport", QStyle::SP_FileDialogInfoView);
    cmdHelp = button("cmdHelp", QStyle::SP_DialogHelpButton);
    cmdExit = button("cmdExit", QStyle::SP_DialogCloseButton);
    cmdStop->hide();
    // Hidden during a run, but its row stays.
    chkSchedule = Named(new QCheckBox, "chkSchedule");
    KeepPlaceWhenHidden(chkSchedule);
    connect(cmdHelp, &QPushButton::clicked, this, &frmPricegleaner::OpenHelp);
    connect(cmdEditList, &QPushButton::clicked, this, &frmPricegleaner::OpenEditList);
    connect(cmdReport, &QPushButton::clicked, this, &frmPricegleaner::OpenRunReport);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    // Go and Stop share one place; "Schedule" sits under it.
    auto* go = new QVBoxLayout;
    go->setSpacing(2);
    go->addWidget(cmdGO);
    go->addWidget(cmdStop);
    go->addWidget(chkSchedule, 0, Qt::AlignHCenter);

    picWeb = Picture(Icons::Web(IconSize), "picWeb");
    picMail = Picture(Icons::Mail(IconSize), "picMail");
    lblRelease = Named(new QLabel(QStringLiteral("Release ") + Version::Number()), "lblRelease");
    for (QLabel* link : {picWeb, picMail}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }

    auto* row = new QHBoxLayout;
    row->addWidget(imgConnected);
    row->addWidget(imgNotConnected);
    row->addStretch(1);
    row->addWidget(cmdSettings);
    row->addWidget(cmdEditList);
    row->addLayout(go);
    row->addWidget(cmdHelp);
    row->addWidget(cmdExit);
    auto* links = new QHBoxLayout;
    links->addWidget(picWeb);
    links->addWidget(picMail);
    links->addStretch(1);
    // Below the row of buttons, which a small screen has no room to widen.
    links->addWidget(cmdReport);
    links->addWidget(lblRelease);
    auto* layout = new QVBoxLayout(fraBottom);
    layout->addLayout(row);
    layout->addLayout(links);
    return fraBottom;
}
