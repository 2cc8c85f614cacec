#include "gui/MainWindowRun.h"

#include "app/RunSummary.h"
#include "gui/WindowColours.h"
#include "gui/frmEditList.h"
#include "gui/frmPricegleaner.h"
#include "gui/frmSchedule.h"
#include "messages/Dialogs.h"
#include "state/AppState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int ShutdownSeconds = 60;
}  // namespace

MainWindowRun::MainWindowRun(frmPricegleaner& window, AppState& state) : m_window(window), m_state(state) {}

void MainWindowRun::cmdStop_Click()
{
    m_state.bAutoStart = false;
    m_state.bStop = true;
    m_window.lblActivity->hide();
    // Go is back at once, but the selection stays as the run began until it has wound down.
    ShowGoButton(true);
    m_window.prgDownload->setValue(0);
    QCoreApplication::processEvents();
}

void MainWindowRun::SetActivity(const QString& text)
{
    m_window.lblActivity->setText(text);
}

void MainWindowRun::SetProgressRange(int minimum, int maximum)
{
    m_window.prgDownload->setRange(minimum, maximum);
}

void MainWindowRun::SetProgressValue(int value)
{
    m_window.prgDownload->setValue(std::clamp(value, m_window.prgDownload->minimum(), m_window.prgDownload->maximum()));
}

void MainWindowRun::SetQuotaLine(const QString& text)
{
    m_window.lblMsgRemaining->setText(text);
}

void MainWindowRun::LetEventsRun()
{
    QCoreApplication::processEvents();
}

void MainWindowRun::SetBusy(bool busy)
{
    ShowGoButton(!busy);
    // What a run was started with cannot be changed while it goes. Disabling the frame keeps each
    // control's own state (a source without a key stays disabled afterwards).
    const QList<QWidget*> selection{m_window.fraDate, m_window.cmdSettings, m_window.cmdEditList,
                                    m_window.m_editor.data()};
    for (QWidget* control : selection) {
        if (control)
            control->setEnabled(!busy);
    }
    if (busy) {
        m_window.lblActivity->show();
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void MainWindowRun::SetWaiting(bool waiting)
{
    ShowGoButton(!waiting);
    m_window.lblActivity->setVisible(waiting);
}

void MainWindowRun::ShowGoButton(bool go)
{
    const bool busy = !go;
    m_window.cmdGO->setVisible(!busy);
    m_window.chkSchedule->setVisible(!busy);
    m_window.cmdStop->setVisible(busy);
    m_window.cmdStop->setEnabled(busy);
}

void MainWindowRun::SetProgressToMaximum()
{
    m_window.prgDownload->setValue(m_window.prgDownload->maximum());
}

void MainWindowRun::OpenSettingsWindow(bool accountsPage)
{
    m_window.OpenSettingsWindow(accountsPage);
}

void MainWindowRun::ShowRunSummary(const QString& summary, const QString& folder, bool tell)
{
    if (tell)
        ShowNoticeWithFolder(RunNoticeText(summary), folder, [this] { m_window.OpenRunReport(); });
}

void MainWindowRun::ReportChanged()
{
    m_window.ShowReportIfOpen();
}

void MainWindowRun::ShowState()
{
    m_window.ShowStateInControls();
}

void MainWindowRun::CloseMainWindow()
{
    m_window.close();
}

void MainWindowRun::UntickSchedule()
{
    m_window.chkSchedule->setChecked(false);
}

bool MainWindowRun::ScheduleTicked() const
{
    return m_window.chkSchedule->isChecked();
}

void MainWindowRun::OpenScheduleWindow()
{
    frmSchedule schedule(
        m_state, [this] { UntickSchedule(); }, &m_window);
    schedule.Form_Load();
    schedule.exec();
}

bool MainWindowRun::CountDownToShutdown()
{
    const bool dutch = m_state.strTaal == QStringLiteral("Nederlands");
    const auto text = [dutch](int seconds) {
        return (dutch ? QStringLiteral("De computer wordt over %1 seconden afgesloten.")
                      : QStringLiteral("The computer shuts down in %1 seconds."))
            .arg(seconds);
    };
    QProgressDialog countdown(text(ShutdownSeconds), dutch ? QStringLiteral("Annuleren") : QStringLiteral("Cancel"), 0,
                              ShutdownSeconds, &m_window);
    countdown.setObjectName(QStringLiteral("shutdownCountdown"));
    countdown.setWindowTitle(QStringLiteral("Pricegleaner"));
    countdown.setMinimumDuration(0);
    countdown.setValue(0);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &countdown, [&] {
        countdown.setValue(countdown.value() + 1);
        countdown.setLabelText(text(ShutdownSeconds - countdown.value()));
    });
    tick.start(1000);
    countdown.exec();
    return !countdown.wasCanceled();
}

void MainWindowRun::LanguageSwitched()
{
    m_window.ShowCaptions();
}

void MainWindowRun::PrepareForLoad()
{
    ColourWindow(&m_window);
    m_window.prgDownload->setValue(0);
}

void MainWindowRun::ShowConnectionState()
{
    m_window.ShowConnectionState();
}

void MainWindowRun::ShowDates()
{
    m_window.ShowDates();
}

void MainWindowRun::MoveWindow(std::optional<int> leftTwips, std::optional<int> topTwips)
{
    m_window.MoveWindowTwips(leftTwips, topTwips);
}

std::pair<int, int> MainWindowRun::CentredPosition() const
{
    return m_window.CentredPositionTwips();
}
