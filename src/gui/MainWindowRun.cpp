#include "gui/MainWindowRun.h"

#include "gui/frmPricegleaner.h"
#include "lists/ListSelectorModel.h"
#include "state/AppState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

MainWindowRun::MainWindowRun(frmPricegleaner& window, AppState& state)
    : m_window(window), m_state(state), m_hooks(Hooks()), m_run(state, *this, window.dates(), m_hooks)
{
}

CommandLineHooks MainWindowRun::Hooks()
{
    CommandLineHooks hooks;
    hooks.showState = [this] { ShowState(); };
    hooks.selectList = [this](const QString& name) {
        ListSelectorModel& lists = m_window.lists();
        const int index = static_cast<int>(lists.names().indexOf(name + QStringLiteral(" List.csv")));
        if (index < 0)
            return false;
        lists.SelectDownloadList(lists.names().value(index));
        return true;
    };
    hooks.selectFund = [this](const QString& entry) {
        QComboBox* funds = m_window.cboFonds;
        if (funds->findText(entry) < 0)
            funds->addItem(entry);
        // The ticker whose code matches, or the last entry.
        const QString code = entry.section(u',', 0, 0);
        int index = 0;
        while (index < funds->count() - 1 && funds->itemText(index).section(u',', 0, 0).toUpper() != code)
            ++index;
        funds->setCurrentIndex(index);
    };
    return hooks;
}

void MainWindowRun::cmdStop_Click()
{
    m_state.bAutoStart = false;
    m_state.bStop = true;
    m_window.lblActivity->hide();
    SetBusy(false);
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
    m_window.cmdGO->setVisible(!busy);
    m_window.chkSchedule->setVisible(!busy);
    m_window.cmdStop->setVisible(busy);
    m_window.cmdStop->setEnabled(busy);
    if (busy) {
        m_window.lblActivity->show();
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void MainWindowRun::SetProgressToMaximum()
{
    m_window.prgDownload->setValue(m_window.prgDownload->maximum());
}

void MainWindowRun::OpenSettingsWindow(bool)
{
    // The settings window is not part of this release: the message just shown says what to set.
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
