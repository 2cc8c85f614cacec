#pragma once

#include "settingswindow/SettingsForm.h"
#include "texts/TextIds.h"

#include <QDialog>

#include <array>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

struct AppState;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

// The settings window: a view of SettingsForm. Each control hands what the user did to the model
// and the window then shows the model again; the rules, the designer, the checks, the save and
// what OK applies are the model's.
class frmSettings : public QDialog {
    Q_OBJECT
public:
    frmSettings(AppState& state, MainWindowContext context, SettingsAppliedHooks hooks, QWidget* mainWindow);

    // Loads the settings into the controls; false when the settings file cannot be read (the
    // window must not open then).
    bool Form_Load();
    // Shows a page as its button does.
    void ShowPage(SettingsForm::Page page);

    SettingsForm& form() { return m_form; }
    // A check box by what it stands for, for the tests.
    QCheckBox* box(Box which) const;
    QLineEdit* edit(Field which) const;

    QPushButton *cmdGeneral, *cmdOutputFormat, *cmdAccounts, *cmdOK, *cmdCancel, *cmdHelp;
    QPushButton *cmdOpslagPad, *cmdTempPad;
    QLabel *lblOpslagPad, *lblTempPad, *lblFileNameEx, *lblGekozenFormaat, *lblHeader, *lblRelease, *lblUnitAV;
    QRadioButton *optAutomatic, *optFree, *optPaid, *optRewriteHistory, *optOnlyTellHistory;
    QWidget* fraChangedHistory;  // what appending does with a changed history: only with appending on
    QComboBox *cboTaal, *cboTAprog, *cboDatumFormat, *cboDelimiter, *cboDecimal, *cboRequestsAtOnce;
    QCheckBox* chkGrouping;
    std::array<QCheckBox*, FormatColumnCount> chkColumns{};
    std::array<QLineEdit*, FormatColumnCount> txtColumns{};
    QLineEdit* txtTekstVeld;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The pages and their captions (frmSettingsPages.cpp).
    QWidget* BuildGeneralPage();
    QWidget* BuildStorageFrame();
    QWidget* BuildFileNameFrame();
    QWidget* BuildFileContentFrame();
    QWidget* BuildOtherFrame();
    QWidget* BuildRequestsAtOnce();
    QWidget* BuildChangedHistory();
    QWidget* BuildProxyLanguageLogging();
    QWidget* BuildOutputPage();
    QWidget* BuildColumnGrid();
    QWidget* BuildAccountsPage();
    QWidget* BuildAccountFrame(Source source);
    void SetTexts();

    // Controls bound to the model.
    QCheckBox* BindBox(Box which, const char* name);
    // Check boxes with their captions and tool tips (interface texts; 0 for none), one under another.
    struct CaptionedBox {
        Box which;
        const char* name;
        std::optional<TextId> caption;
        std::optional<TextId> toolTip;
    };
    void AddBoxes(QBoxLayout* layout, std::initializer_list<CaptionedBox> boxes);
    QLineEdit* BindEdit(Field which, const char* name);
    QComboBox* BindList(const char* name, const QStringList& entries, void (frmSettings::*chosen)(const QString&));
    QToolButton* ShowToggle(QLineEdit* secret);

    // Shows the model: every control, what is visible and enabled, the labels.
    void Refresh();
    void RefreshGeneral();
    void RefreshOutput();
    static void ShowInList(QComboBox* list, const QString& text);

    void LanguageChosen(const QString& taal);
    void PresetChosen(const QString& entry);
    void DateFormatChosen(const QString& format);
    void DelimiterChosen(const QString& delimiter);
    void DecimalChosen(const QString& decimal);
    void RequestsAtOnceChosen(const QString& number);
    void ChooseFolder(Field folder);
    void cmdOK_Click();
    void cmdHelp_Click();

    AppState& m_state;
    SettingsForm m_form;
    QStackedWidget* m_pages = nullptr;
    std::vector<std::pair<QCheckBox*, Box>> m_boxes;
    std::vector<std::pair<QLineEdit*, Field>> m_edits;
    // Controls shown only while fixed or automatic names are chosen, a fixed time, or a header.
    std::vector<QWidget*> m_fixedNameControls, m_automaticNameControls, m_timeControls, m_headerControls;
    std::vector<std::pair<QWidget*, TextId>> m_captions;  // a control and the interface text it shows
    std::vector<std::pair<QWidget*, TextId>> m_toolTips;
    std::vector<QToolButton*> m_showToggles;  // the "Show" beside each key box
};
