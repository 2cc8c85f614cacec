#pragma once

#include "schedule/ScheduleForm.h"

#include <QDialog>

#include <functional>
#include <memory>

struct AppState;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The schedule window: a waiting time or a start time, what happens after the download, and
// Activate (count down, then download), Skip (download now) or Stop (no download). Its rules live
// in ScheduleForm; the window shows them.
class frmSchedule : public QDialog {
    Q_OBJECT
public:
    // untickSchedule: the main window's "Schedule" box, unticked when Stop ends the countdown.
    frmSchedule(AppState& state, std::function<void()> untickSchedule, QWidget* owner = nullptr);
    ~frmSchedule() override;

    void Form_Load();
    const ScheduleForm& form() const { return m_form; }

    QCheckBox *optStart, *optWait, *chkCloseAfterDL, *chkShutDown;
    QLineEdit *txtStartUur, *txtStartMin, *txtUur, *txtMinuut;
    QLabel *lblStartTime, *lblWait, *lblHours, *lblMinutes, *lblTime, *lblTimeNow, *lblDownload, *lblDownloadTime,
        *lblWaiting;
    QPushButton *cmdActivate, *cmdSkip, *cmdStop, *cmdHelp;
    QProgressBar* progBar;

public Q_SLOTS:
    // Closing the window before Activate goes on to the download as Skip does, without taking over
    // the boxes; while the countdown runs only Stop ends it.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class CountdownView;
    void BuildLayout();
    void ShowTexts();
    void BindBox(QLineEdit* box, ScheduleForm::Box which);
    void OptionClicked(bool startMode);
    void ShowStartTime();
    void ShowAfterDownload();
    void cmdActivate_Click();
    void cmdSkip_Click();
    void cmdStop_Click();

    AppState& m_state;
    ScheduleForm m_form;
    std::unique_ptr<CountdownView> m_view;
    bool m_counting = false;
};
