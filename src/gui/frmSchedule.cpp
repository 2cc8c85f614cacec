#include "gui/frmSchedule.h"

#include "gui/NamedWidget.h"
#include "gui/WindowColours.h"
#include "gui/WindowParts.h"
#include "help/HelpPages.h"
#include "messages/RunView.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
QLineEdit* TimeBox(const char* name, const QString& tip)
{
    auto* box = Named(new QLineEdit, name);
    box->setToolTip(tip);
    box->setMaxLength(3);
    box->setFixedWidth(40);
    box->setAlignment(Qt::AlignRight);
    return box;
}

void Tint(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
}  // namespace

// The countdown shows itself on the window's waiting label and progress bar.
class frmSchedule::CountdownView : public RunView {
public:
    explicit CountdownView(frmSchedule& window) : m_window(window) {}
    void SetActivity(const QString& text) override { m_window.lblWaiting->setText(text); }
    void SetProgressRange(int minimum, int maximum) override { m_window.progBar->setRange(minimum, maximum); }
    void SetProgressValue(int value) override { m_window.progBar->setValue(value); }
    void SetQuotaLine(const QString&) override {}
    void LetEventsRun() override { QCoreApplication::processEvents(); }

private:
    frmSchedule& m_window;
};

frmSchedule::frmSchedule(AppState& state, std::function<void()> untickSchedule, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_state(state), m_form(state, std::move(untickSchedule)), m_view(std::make_unique<CountdownView>(*this))
{
    setObjectName(QStringLiteral("frmSchedule"));
    setModal(true);
    BuildLayout();
    BindBox(txtStartUur, ScheduleForm::StartHour);
    BindBox(txtStartMin, ScheduleForm::StartMinute);
    BindBox(txtUur, ScheduleForm::WaitHours);
    BindBox(txtMinuut, ScheduleForm::WaitMinutes);
    connect(optStart, &QCheckBox::clicked, this, [this] { OptionClicked(optStart->isChecked()); });
    connect(optWait, &QCheckBox::clicked, this, [this] { OptionClicked(!optWait->isChecked()); });
    connect(chkCloseAfterDL, &QCheckBox::clicked, this, [this](bool on) {
        m_form.setCloseAfter(on);
        ShowAfterDownload();
    });
    connect(chkShutDown, &QCheckBox::clicked, this, [this](bool on) {
        m_form.setShutDown(on);
        ShowAfterDownload();
    });
    connect(cmdActivate, &QPushButton::clicked, this, &frmSchedule::cmdActivate_Click);
    connect(cmdSkip, &QPushButton::clicked, this, &frmSchedule::cmdSkip_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmSchedule::cmdStop_Click);
    const auto help = [this] { ShowHelp(m_state, 100); };
    connect(cmdHelp, &QPushButton::clicked, this, help);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, help);
}

frmSchedule::~frmSchedule() = default;

void frmSchedule::BuildLayout()
{
    optStart = Named(new QCheckBox, "optStart");
    lblStartTime = Named(new QLabel, "lblStartTime");
    txtStartUur = TimeBox("txtStartUur", QStringLiteral("0 ... 23"));
    txtStartMin = TimeBox("txtStartMin", QStringLiteral("0 ... 59"));
    optWait = Named(new QCheckBox, "optWait");
    lblWait = Named(new QLabel, "lblWait");
    lblHours = Named(new QLabel, "lblHours");
    lblMinutes = Named(new QLabel, "lblMinutes");
    txtUur = TimeBox("txtUur", QStringLiteral("0 ...100"));
    txtMinuut = TimeBox("txtMinuut", QStringLiteral("0 ... 59"));
    lblTime = Named(new QLabel, "lblTime");
    lblTimeNow = Named(new QLabel, "lblTimeNow");
    lblDownload = Named(new QLabel, "lblDownload");
    lblDownloadTime = Named(new QLabel, "lblDownloadTime");
    chkCloseAfterDL = Named(new QCheckBox, "chkCloseAfterDL");
    chkShutDown = Named(new QCheckBox, "chkShutDown");
    cmdActivate = Named(new QPushButton, "cmdActivate");
    cmdSkip = Named(new QPushButton, "cmdSkip");
    cmdStop = Named(new QPushButton, "cmdStop");
    cmdHelp = Named(new QPushButton, "cmdHelp");
    lblWaiting = Named(new QLabel, "lblWaiting");
    lblWaiting->setAlignment(Qt::AlignCenter);
    lblWaiting->hide();
    KeepPlaceWhenHidden(lblWaiting);
    progBar = Named(new QProgressBar, "progBar");
    progBar->setTextVisible(false);
    progBar->setMaximumHeight(14);
    progBar->setValue(0);

    // Start time on the left, waiting time on the right, each under its option.
    auto* times = new QGridLayout;
    times->addWidget(optStart, 0, 0, 1, 2);
    times->addWidget(lblStartTime, 1, 0, 1, 2);
    times->addWidget(txtStartUur, 2, 0);
    times->addWidget(txtStartMin, 2, 1);
    times->addWidget(optWait, 0, 3, 1, 2);
    times->addWidget(lblWait, 1, 3, 1, 2);
    times->addWidget(lblHours, 2, 3);
    times->addWidget(txtUur, 2, 4);
    times->addWidget(lblMinutes, 3, 3);
    times->addWidget(txtMinuut, 3, 4);
    times->setColumnMinimumWidth(2, 30);
    times->setColumnStretch(5, 1);

    // The labels sit next to their captions, as wide as the captions make them.
    auto* clock = new QGridLayout;
    clock->addWidget(lblTime, 0, 0);
    clock->addWidget(lblTimeNow, 0, 1);
    clock->addWidget(lblDownload, 1, 0);
    clock->addWidget(lblDownloadTime, 1, 1);
    clock->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {cmdActivate, cmdSkip, cmdStop, cmdHelp})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(times);
    layout->addLayout(clock);
    layout->addWidget(chkCloseAfterDL);
    layout->addWidget(chkShutDown);
    layout->addLayout(buttons);
    layout->addWidget(lblWaiting);
    layout->addWidget(progBar);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ColourWindow(this);
    const QColor buttonColour(216, 228, 248);
    for (QPushButton* button : {cmdActivate, cmdSkip, cmdStop, cmdHelp})
        Tint(button, QPalette::Button, buttonColour);
    Tint(lblWaiting, QPalette::Window, QColor(196, 208, 228));
    ColourProgressBar(progBar);
}

void frmSchedule::ShowTexts()
{
    const auto t = [this](TextId id) { return m_state.text(id); };
    setWindowTitle(t(TextId::Schedule));
    optStart->setText(t(TextId::StartTimeOption));
    lblStartTime->setText(t(TextId::StartTimeLabel));
    optWait->setText(t(TextId::WaitTimeOption));
    lblWait->setText(t(TextId::WaitLabel));
    lblHours->setText(t(TextId::Hours));
    lblMinutes->setText(t(TextId::Minutes));
    cmdActivate->setText(t(TextId::Activate));
    cmdSkip->setText(t(TextId::Skip));
    cmdSkip->setToolTip(t(TextId::SkipTip));
    cmdStop->setText(t(TextId::ScheduleStop));
    cmdStop->setToolTip(t(TextId::ScheduleStopTip));
    cmdHelp->setText(t(TextId::Help));
    lblTime->setText(t(TextId::CurrentTime));
    lblDownload->setText(t(TextId::StartDownloadAt));
    chkCloseAfterDL->setText(t(TextId::CloseAfterDownload));
    chkShutDown->setText(t(TextId::ShutDownAfterDownload));
    lblWaiting->setText(t(TextId::WaitingLabel));
}

void frmSchedule::Form_Load()
{
    ShowTexts();
    m_form.Load();
    for (auto [box, which] : {std::pair{txtStartUur, ScheduleForm::StartHour},
                              {txtStartMin, ScheduleForm::StartMinute},
                              {txtUur, ScheduleForm::WaitHours},
                              {txtMinuut, ScheduleForm::WaitMinutes}})
        box->setText(m_form.text(which));
    OptionClicked(m_form.startMode());
    ShowAfterDownload();
    CentreOverOwner(this);
    QCoreApplication::processEvents();
}

void frmSchedule::BindBox(QLineEdit* box, ScheduleForm::Box which)
{
    box->installEventFilter(this);
    box->setProperty("scheduleBox", static_cast<int>(which));
    connect(box, &QLineEdit::textChanged, this, [this, box, which](const QString& text) {
        m_form.setText(which, text);
        if (m_form.text(which) != text)
            box->setText(m_form.text(which));
        ShowStartTime();
    });
}

bool frmSchedule::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!box || !key)
        return QDialog::eventFilter(watched, event);
    const auto* press = static_cast<QKeyEvent*>(event);
    const auto which = static_cast<ScheduleForm::Box>(box->property("scheduleBox").toInt());
    // Characters other than digits never reach the box; keys without one (arrows, Delete) do.
    if (event->type() == QEvent::KeyPress) {
        const QString typed = press->text();
        return !typed.isEmpty() && typed[0].isPrint() && !ScheduleForm::KeyPasses(typed[0]);
    }
    if (press->key() == Qt::Key_Up || press->key() == Qt::Key_Down) {
        m_form.Step(which, press->key() == Qt::Key_Up ? 1 : -1);
        box->setText(m_form.text(which));
    }
    return false;
}

void frmSchedule::OptionClicked(bool startMode)
{
    m_form.setStartMode(startMode);
    optStart->setChecked(startMode);
    optWait->setChecked(!startMode);
    for (QWidget* start : std::initializer_list<QWidget*>{txtStartUur, txtStartMin, lblStartTime})
        start->setEnabled(startMode);
    for (QWidget* wait : std::initializer_list<QWidget*>{txtUur, txtMinuut, lblWait, lblHours, lblMinutes})
        wait->setEnabled(!startMode);
    ShowStartTime();
}

void frmSchedule::ShowStartTime()
{
    lblTimeNow->setText(ScheduleForm::ClockText());
    lblDownloadTime->setText(m_form.DownloadTime());
}

void frmSchedule::ShowAfterDownload()
{
    chkCloseAfterDL->setChecked(m_form.closeAfter());
    chkShutDown->setChecked(m_form.shutDown());
}

void frmSchedule::cmdActivate_Click()
{
    // While the countdown runs, Skip starts the download at once and Stop ends it.
    cmdActivate->setEnabled(false);
    ShowStartTime();
    lblWaiting->show();
    m_counting = true;
    m_form.Activate(*m_view);
    m_counting = false;
    done(Accepted);
}

void frmSchedule::cmdSkip_Click()
{
    // During the countdown the window closes when the countdown has ended.
    if (m_form.Skip())
        done(Accepted);
}

void frmSchedule::cmdStop_Click()
{
    if (m_form.Stop())
        done(Rejected);
    QCoreApplication::processEvents();
}

void frmSchedule::reject()
{
    if (!m_counting)
        QDialog::reject();
}
