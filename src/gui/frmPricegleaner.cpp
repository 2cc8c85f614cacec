/*
 * Acts as the main window. It passes the user's actions to Application and mirrors AppState in the
 * controls. Application is built with MainWindowRun as its view; that class has friend access to
 * the window. Source options are kept in step with the API keys by SourceChanged, which also takes
 * the state's chosen source from the checked option. The list editor and report windows are held
 * in QPointers and reused while they exist; settings opens modally each time. Window positions
 * pass between pixels and the settings file's twips at 15 per pixel.
 */
#include "gui/frmPricegleaner.h"

#include "app/DownloadRun.h"
#include "app/QuotaLine.h"
#include "app/TradingDays.h"
#include "errorlog/ErrorHandler.h"
#include "gui/DateSelectorBinding.h"
#include "gui/MainWindowRun.h"
#include "gui/WindowColours.h"
#include "gui/WindowParts.h"
#include "gui/frmEditList.h"
#include "gui/frmRunReport.h"
#include "gui/frmSettings.h"
#include "help/HelpPages.h"
#include "lists/ListFiles.h"
#include "lists/ListSelectorModel.h"
#include "messages/Dialogs.h"
#include "platform/Shell.h"
#include "state/AppState.h"
#include "state/Sources.h"
#include "state/Version.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

namespace {
// For example, a window at x 100 pixels is stored as 1500 twips.
constexpr int TwipsPerPixel = 15;
constexpr int LongListName = 40;  // characters
}  // namespace

// m_view is declared before m_app, so *m_view already exists when Application is constructed with
// it.
frmPricegleaner::frmPricegleaner(AppState& state, PlatformFolders folders, QString commandLine)
    : m_state(state), m_view(std::make_unique<MainWindowRun>(*this, state)),
      m_app(std::make_unique<Application>(state, std::move(folders), std::move(commandLine), *m_view))
{
    setObjectName(QStringLiteral("frmPricegleaner"));
    setWindowTitle(Version::WindowCaption());

    // Must run before the error log view and the bindings below, since these read and connect the
    // controls it creates.
    BuildLayout();

    // The error log describes what the window shows.
    m_app->errorHandler().view = [this] {
        ErrorLogView v;
        v.today = optVandaag->isChecked();
        v.historic = optHist->isChecked();
        v.startYear = cboJaarStart->currentText();
        v.startMonth = cboMaandStart->currentText();
        v.startDay = cboDagStart->currentText();
        v.endYear = cboJaarEind->currentText();
        v.endMonth = cboMaandEind->currentText();
        v.endDay = cboDagEind->currentText();
        v.completeList = optCompleet->isChecked();
        v.listCount = static_cast<int>(m_state.aCodes.size());
        v.fundText = cboFonds->currentText();
        return v;
    };

    BindListSelectors();
    m_dateBinding = new DateSelectorBinding(
        dates(), {cboDagStart, cboMaandStart, cboJaarStart, cboDagEind, cboMaandEind, cboJaarEind}, this);
    connect(cmdGO, &QPushButton::clicked, this, [this] { m_app->Go(); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { m_view->cmdStop_Click(); });
    connect(cmdSettings, &QPushButton::clicked, this, [this] { OpenSettingsWindow(false); });

    // WindowShortcut: F1 opens help only while this window is the active one.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &frmPricegleaner::OpenHelp);
}

frmPricegleaner::~frmPricegleaner() = default;

bool frmPricegleaner::Form_Load()
{
    const bool loaded = m_app->Load();
    // Runs even when loading stopped, so the fund box still shows the state's items.
    ShowFunds();
    return loaded;
}

void frmPricegleaner::ShowDates()
{
    m_dateBinding->Show();
}

void frmPricegleaner::StartUnattendedRun()
{
    // A second for the window to settle before the run takes over.
    m_app->StartUnattendedRun(1000);
}

void frmPricegleaner::StopSignalled()
{
    // Only modal windows that are visible are closed here; modeless ones such as the list editor
    // stay open.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window != this && window->isModal() && window->isVisible())
            window->close();
    }
    m_app->StopSignalled();
}

bool frmPricegleaner::wroteOutput() const
{
    return m_app->wroteOutput();
}

void frmPricegleaner::ShowConnectionState()
{
    imgConnected->setVisible(m_state.bConnected);
    imgNotConnected->setVisible(!m_state.bConnected);
}

void frmPricegleaner::ShowStateInControls()
{
    optVandaag->setChecked(m_state.bVandaag);
    optHist->setChecked(!m_state.bVandaag);
    picHistDateSelection->setEnabled(!m_state.bVandaag);
    optCompleet->setChecked(m_state.bList);
    optFonds->setChecked(!m_state.bList);
    cboFonds->setEnabled(!m_state.bList);
    cboDownloadList->setEnabled(m_state.bList);
    chkSchedule->setChecked(m_state.bFixedDLtime);
    // A source chosen only on the command line is not ticked. SourceChanged below then applies the
    // key rules either way.
    if (const SourceRecord* source = SelectedSource(m_state); source && !ChosenOnlyOnCommandLine(*source))
        SourceOption(source->source)->setChecked(true);
    SourceChanged();
}

void frmPricegleaner::SetLanguage(const QString& taal)
{
    ApplyLanguageTexts(m_state, taal);
    ShowCaptions();
}

void frmPricegleaner::ShowCaptions()
{
    const auto t = [this](TextId id) { return m_state.text(id); };
    fraDate->setTitle(t(TextId::DateFrame));
    optFonds->setText(t(TextId::OneFund));
    optCompleet->setText(t(TextId::CompleteList));
    optHist->setText(t(TextId::HistoricalQuotes));
    optVandaag->setText(t(TextId::LatestQuotes));
    cmdGO->setText(t(TextId::DownloadButton).trimmed());
    lblMonth->setText(t(TextId::Month));
    lblDay->setText(t(TextId::Day));
    lblYear->setText(t(TextId::Year));
    lblStart->setText(t(TextId::StartDay));
    lblEnd->setText(t(TextId::EndDay));
    cmdEditList->setToolTip(t(TextId::EditListTip));
    cmdReport->setToolTip(t(TextId::ReportButtonTip));
    // The buttons' captions carry their mnemonics; their tool tips say the same without the "&".
    const auto plain = [&t](TextId id) { return t(id).remove(u'&'); };
    cmdExit->setToolTip(plain(TextId::Exit));
    cmdHelp->setToolTip(plain(TextId::Help));
    cmdSettings->setToolTip(plain(TextId::Settings));
    cmdStop->setToolTip(plain(TextId::Stop));
    cmdExit->setText(t(TextId::Exit));
    cmdHelp->setText(t(TextId::Help));
    cmdSettings->setText(t(TextId::Settings));
    cmdStop->setText(t(TextId::Stop));
    cmdEditList->setText(t(TextId::DownloadList));
    cmdReport->setText(t(TextId::ReportButton));
    imgConnected->setToolTip(t(TextId::ConnectedTip));
    imgNotConnected->setToolTip(t(TextId::NotConnectedTip));
    cmdGO->setToolTip(t(TextId::DownloadButtonTip));
    cboDagStart->setToolTip(t(TextId::StartDay));
    cboMaandStart->setToolTip(t(TextId::StartMonthTip));
    cboJaarStart->setToolTip(t(TextId::StartYearTip));
    cboDagEind->setToolTip(t(TextId::EndDay));
    cboMaandEind->setToolTip(t(TextId::EndMonthTip));
    cboJaarEind->setToolTip(t(TextId::EndYearTip));
    cboDownloadList->setToolTip(t(TextId::SelectListTip));
    picWeb->setToolTip(t(TextId::WebsiteTip));
    lblRelease->setToolTip(t(TextId::ReleaseNotesTip));
    chkSchedule->setText(t(TextId::Schedule));
    picMail->setToolTip(QStringLiteral("mailto:") + Vendor::SupportMail);
    SourceChanged();
    // Texts of another language change control widths, so the window is fitted again.
    KeepContentsWhole(this);
}

void frmPricegleaner::SourceChanged()
{
    // Becomes nullopt when no option is ticked.
    m_state.source = CheckedSource();
    prgDownload->setValue(0);
    // Without a quota line the label keeps its previous text.
    if (const auto line = QuotaLine(m_state))
        lblMsgRemaining->setText(*line);
    // A source without a key cannot stay chosen. Unchecking leaves the state's source as it is
    // until the next change.
    for (const SourceRecord& source : Sources()) {
        // Sources without a key field are left untouched by this loop.
        if (!source.apiKey)
            continue;
        QRadioButton* option = SourceOption(source.source);
        const bool noKey = (m_state.*source.apiKey).isEmpty();
        option->setEnabled(!noKey);
        if (noKey && option->isChecked()) {
            // An auto-exclusive radio button cannot be unticked on its own, so exclusivity is
            // lifted for the moment of unchecking.
            option->setAutoExclusive(false);
            option->setChecked(false);
            option->setAutoExclusive(true);
        }
    }
    EnableDisableCmdGo(m_state);
}

void frmPricegleaner::SourcesFollowKeys()
{
    SourceChanged();
    // A source that kept its key stays chosen.
    if (CheckedSource())
        return;
    for (const SourceRecord& source : Sources()) {
        QRadioButton* option = SourceOption(source.source);
        // The first enabled, shown option in the order of Sources() is picked; when none
        // qualifies, nothing is ticked.
        if (option->isEnabled() && !option->isHidden()) {
            option->setChecked(true);
            SourceChanged();
            return;
        }
    }
}

void frmPricegleaner::OpenSettingsWindow(bool accountsPage)
{
    // A set opener replaces the settings window entirely.
    if (settingsWindowOpener)
        return settingsWindowOpener(accountsPage);
    MainWindowContext context;
    context.listPosition = lists().currentIndex();
    context.listText = m_state.cboDownloadListText;
    context.eodhdShown = !SourceOption(Source::EodHd)->isHidden();
    SettingsAppliedHooks hooks;
    hooks.languageChanged = [this] { ShowCaptions(); };
    hooks.scheduleTicked = [this](bool on) { chkSchedule->setChecked(on); };
    hooks.runLineCleared = [this] {
        lblActivity->clear();
        prgDownload->setValue(0);
    };
    hooks.sourcesChanged = [this] { SourcesFollowKeys(); };
    hooks.place = [this] { return PlaceInTwips(); };
    frmSettings settings(m_state, std::move(context), std::move(hooks), this);
    // When loading fails, the window is not shown.
    if (!settings.Form_Load())
        return;
    if (accountsPage)
        settings.ShowPage(SettingsForm::Page::Accounts);
    settings.exec();
}

WindowPlace frmPricegleaner::PlaceInTwips() const
{
    // Only left, top and width are kept; the height is not.
    return {x() * TwipsPerPixel, y() * TwipsPerPixel, width() * TwipsPerPixel};
}

std::optional<Source> frmPricegleaner::CheckedSource() const
{
    for (const SourceRecord& source : Sources()) {
        if (SourceOption(source.source)->isChecked())
            return source.source;
    }
    return std::nullopt;
}

// The mode follows the clicked box's new state. For example, unticking an already ticked
// "historical" box gives bVandaag true, so latest quotes are ticked instead. One of the two always
// stays ticked.
void frmPricegleaner::ModeClicked(QCheckBox* clicked)
{
    // Latest and historical quotes exclude each other: the clicked box decides.
    m_state.bVandaag = clicked == optVandaag ? optVandaag->isChecked() : !optHist->isChecked();
    m_state.bHist = !m_state.bVandaag;
    optVandaag->setChecked(m_state.bVandaag);
    optHist->setChecked(m_state.bHist);
    picHistDateSelection->setEnabled(m_state.bHist);
    // The last trading day depends on the mode, so it is determined again.
    BepaalLaatsteHandelsDag(m_state);
}

void frmPricegleaner::ListChoiceClicked(QCheckBox* clicked)
{
    // The clicked box wins whatever its new check state, so clicking a ticked box keeps it ticked.
    m_state.bList = clicked == optCompleet;
    optCompleet->setChecked(m_state.bList);
    optFonds->setChecked(!m_state.bList);
    cboDownloadList->setEnabled(m_state.bList);
    cboFonds->setEnabled(!m_state.bList);
}

void frmPricegleaner::BindListSelectors()
{
    connect(&lists(), &ListSelectorModel::namesChanged, this, &frmPricegleaner::ShowListNames);
    connect(&lists(), &ListSelectorModel::currentChanged, cboDownloadList, [this](int index) {
        // Blocked so the box's own signals do not fire while it follows the model.
        const QSignalBlocker quiet(cboDownloadList);
        cboDownloadList->setCurrentIndex(index);
    });
    connect(&lists(), &ListSelectorModel::fundsChanged, this, &frmPricegleaner::ShowFunds);
    connect(&lists(), &ListSelectorModel::selectionClicked, prgDownload, [this] { prgDownload->setValue(0); });
    // activated fires only on a user's choice, so setting the index from code never loops back to
    // the model.
    connect(cboDownloadList, &QComboBox::activated, &lists(), &ListSelectorModel::setCurrentIndex);
    // currentIndexChanged also fires for changes made in code, such as the one in ShowFunds.
    connect(cboFonds, &QComboBox::currentIndexChanged, this, [this](int index) {
        lists().setFundIndex(index);
        cboFonds->setToolTip(cboFonds->itemText(index));
    });
}

void frmPricegleaner::ShowListNames()
{
    const QSignalBlocker quiet(cboDownloadList);
    cboDownloadList->clear();
    const QStringList names = ShownListNames(lists().names());
    cboDownloadList->addItems(names);
    cboDownloadList->setCurrentIndex(lists().currentIndex());
    // A person picks a list by its name: the box is as wide as the longest, so none is cut, unless
    // one is so long that the window would no longer fit a small screen.
    const bool tooLong = std::ranges::any_of(names, [](const QString& name) { return name.size() > LongListName; });
    cboDownloadList->setSizeAdjustPolicy(tooLong ? QComboBox::AdjustToMinimumContentsLengthWithIcon
                                                 : QComboBox::AdjustToContents);
    KeepContentsWhole(this);
}

void frmPricegleaner::ShowFunds()
{
    {
        const QSignalBlocker quiet(cboFonds);
        cboFonds->clear();
        cboFonds->addItems(m_state.cboFondsItems);
    }
    // Set outside the blocker, so the model hears of the new fund index. An index equal to the one
    // left after filling (0 with items) emits nothing.
    cboFonds->setCurrentIndex(m_state.cboFondsListIndex);
    cboFonds->setToolTip(cboFonds->currentText());
}

frmEditList* frmPricegleaner::OpenEditList()
{
    // Created and loaded only on the first call; while the QPointer holds it, later calls just
    // show and raise it.
    if (!m_editor) {
        m_editor = new frmEditList(m_state, lists(), this);
        m_editor->Form_Load();
    }
    m_editor->show();
    m_editor->raise();
    m_editor->activateWindow();
    return m_editor;
}

frmRunReport* frmPricegleaner::OpenRunReport()
{
    if (!m_report) {
        m_report = new frmRunReport(m_state, this);
        // Deleted on close, which nulls the QPointer, so the next open builds a window with the
        // current report.
        m_report->setAttribute(Qt::WA_DeleteOnClose);
        m_report->onRetry = [this] { m_app->Retry(); };
        m_report->Form_Load();
        m_report->ShowReport(m_app->report());
    }
    m_report->show();
    m_report->raise();
    m_report->activateWindow();
    return m_report;
}

void frmPricegleaner::ShowReportIfOpen()
{
    if (m_report)
        m_report->ShowReport(m_app->report());
}

void frmPricegleaner::OpenHelp()
{
    ShowHelp(m_state, chkSchedule->isChecked() ? 100 : 10);
}

void frmPricegleaner::OpenWebsite()
{
    const bool dutch = m_state.strTaal == QStringLiteral("Nederlands");
    // The Dutch path is added only for "Nederlands".
    OpenOrTell(m_state.strTaal, QUrl(Vendor::Website + (dutch ? Vendor::WebsiteDutchPath : QString())));
}

void frmPricegleaner::OpenMail()
{
    const bool dutch = m_state.strTaal == QStringLiteral("Nederlands");
    // %0D%0A is an encoded line break, so the greeting is followed by an empty line in the mail
    // body.
    OpenOrTell(m_state.strTaal, QUrl(QStringLiteral("mailto:") + Vendor::SupportMail + QStringLiteral("?body=")
                                     + (dutch ? QStringLiteral("Hallo") : QStringLiteral("Hi"))
                                     + QStringLiteral(" Pricegleaner,%0D%0A%0D%0A")));
}

bool frmPricegleaner::eventFilter(QObject* watched, QEvent* event)
{
    // A mouse release on either picture acts as a click; the event is still passed on.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == picWeb)
            OpenWebsite();
        else if (watched == picMail)
            OpenMail();
    }
    // Events of other watched objects, and all other event types, take the base handling.
    return QWidget::eventFilter(watched, event);
}

void frmPricegleaner::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter reaches the window from controls that do nothing with it themselves: a focused
        // button is pressed, anywhere else Enter starts the download.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else if (cmdGO->isVisible() && cmdGO->isEnabled())
            cmdGO->click();
        return;
    case Qt::Key_Escape:
        // One Escape too many after closing another window must not end the program: idle, it
        // does nothing; during a download it asks whether to stop and close.
        if (!cmdStop->isHidden())
            close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void frmPricegleaner::closeEvent(QCloseEvent* event)
{
    // Escape, Close or the window's own close button during a download: asked first.
    if (!m_app->MayClose()) {
        event->ignore();
        return;
    }
    // The stop flag is raised before the place is saved and the other windows are closed.
    m_state.bStop = true;
    const WindowPlace place = PlaceInTwips();
    m_app->SaveSettingsOnExit(place.leftTwips, place.topTwips, place.widthTwips);
    // Undoes one override cursor a run may have left set.
    QApplication::restoreOverrideCursor();
    // Every other window closes with the main window.
    const auto windows = QApplication::topLevelWidgets();
    // The list is copied first, because closing windows can change the top-level set.
    for (QWidget* window : windows) {
        if (window != this)
            window->close();
    }
    event->accept();
}

std::pair<int, int> frmPricegleaner::CentredPositionTwips() const
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize size = sizeHint();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Halving comes before scaling. For example, a 1280-wide area and a 639-wide hint give 641 / 2
    // = 320 pixels, or 4800 twips.
    return {(area.width() - size.width()) / 2 * TwipsPerPixel, (area.height() - size.height()) / 2 * TwipsPerPixel};
}

void frmPricegleaner::MoveWindowTwips(std::optional<int> left, std::optional<int> top)
{
    // A missing coordinate keeps the current one. Twips are truncated, so 1510 becomes pixel 100.
    PlaceFrameAt(this, QPoint(left ? *left / TwipsPerPixel : x(), top ? *top / TwipsPerPixel : y()));
}
