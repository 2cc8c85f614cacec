#pragma once

#include "app/Application.h"
#include "platform/PlatformFolders.h"
#include "settings/ExitSave.h"
#include "state/Sources.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

struct AppState;
class DateSelectorBinding;
class MainWindowRun;
class frmEditList;
class frmRunReport;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The main window: the view of the application. Start-up and run logic live in Application; this
// window lays out the controls, shows the state and hands the user's actions on.
class frmPricegleaner : public QWidget {
    Q_OBJECT
public:
    // commandLine: the program's arguments joined by single blanks.
    frmPricegleaner(AppState& state, PlatformFolders folders, QString commandLine = {});
    ~frmPricegleaner() override;

    // The load step: folders, settings, language, filling the window. False when it stopped at a
    // failing step (the window stays usable).
    bool Form_Load();

    // Applies the texts of the language to captions and tool tips, then refreshes the sources.
    void SetLanguage(const QString& taal);

    // Opens help for the window: context 100 with "Schedule" ticked, else 10.
    void OpenHelp();

    // A valid command line: after a second for the window to settle, the run starts by itself.
    void StartUnattendedRun();
    // The system asks the program to stop: the dialogs open now close as on their close box (a
    // run waiting in one goes on to its Stop), then as Application::StopSignalled.
    void StopSignalled();
    // The last run wrote at least one output file.
    bool wroteOutput() const;

    // The modes, list choice and source options follow the state.
    void ShowStateInControls();

    DateSelectors& dates() { return m_app->dates(); }
    // The list selector and ticker selector as the window shows them.
    ListSelectorModel& lists() { return m_app->lists(); }
    // Shows the download-list editor beside this window (the open one, when there is one).
    frmEditList* OpenEditList();
    // Shows the report window of the last run (the open one, when there is one).
    frmRunReport* OpenRunReport();
    // The open report window, if any, shows the report as it is now.
    void ShowReportIfOpen();
    // Opens the settings window modally, on its Accounts page when asked. Tests put their own
    // stand-in into `settingsWindowOpener` before the window loads.
    void OpenSettingsWindow(bool accountsPage);
    std::function<void(bool accountsPage)> settingsWindowOpener;

    // Controls the rest of the program (and its tests) address by name.
    QCheckBox *optHist, *optVandaag, *optCompleet, *optFonds, *chkSchedule;
    QComboBox *cboDagStart, *cboMaandStart, *cboJaarStart, *cboDagEind, *cboMaandEind, *cboJaarEind;
    QComboBox *cboDownloadList, *cboFonds;
    // The option of each source (MarketWatch's hidden).
    QRadioButton* SourceOption(Source source) const { return m_sourceOptions[static_cast<std::size_t>(source)]; }
    QLabel* lblMsgRemaining;
    QPushButton *cmdSettings, *cmdEditList, *cmdGO, *cmdStop, *cmdReport, *cmdHelp, *cmdExit;
    QLabel *imgConnected, *imgNotConnected, *picWeb, *picMail, *lblActivity, *lblRelease;
    QProgressBar* prgDownload;
    QGroupBox *fraDate, *fraBottom;
    QWidget* picHistDateSelection;
    QLabel *lblDay, *lblMonth, *lblYear, *lblStart, *lblEnd;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls and their layout (frmPricegleanerLayout.cpp).
    void BuildLayout();
    QWidget* BuildDateFrame();
    QWidget* BuildSourceColumn();
    QWidget* BuildBottomFrame();
    friend class MainWindowRun;
    // The captions and tool tips of the current language, then the sources.
    void ShowCaptions();
    void ShowConnectionState();
    void ShowDates();
    void SourceChanged();
    // After the keys changed: options follow them, and without a chosen source the first one
    // that has a key is chosen.
    void SourcesFollowKeys();
    std::optional<Source> CheckedSource() const;
    void ModeClicked(QCheckBox* clicked);
    void ListChoiceClicked(QCheckBox* clicked);
    void BindListSelectors();
    void ShowListNames();
    void ShowFunds();
    void OpenWebsite();
    void OpenMail();
    std::pair<int, int> CentredPositionTwips() const;
    // Where the window stands, as the settings file keeps it.
    WindowPlace PlaceInTwips() const;
    void MoveWindowTwips(std::optional<int> left, std::optional<int> top);

    AppState& m_state;
    std::array<QRadioButton*, SourceCount> m_sourceOptions{};
    std::unique_ptr<MainWindowRun> m_view;
    std::unique_ptr<Application> m_app;
    QPointer<frmEditList> m_editor;
    QPointer<frmRunReport> m_report;
    DateSelectorBinding* m_dateBinding = nullptr;
};
