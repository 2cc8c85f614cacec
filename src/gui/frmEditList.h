#pragma once

#include "gui/frmSearchResults.h"
#include "lists/ListEditor.h"
#include "lists/TickerSearch.h"

#include <QDialog>
#include <QPointer>

#include <array>

struct AppState;
class ListSelectorModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The download-list editor: a view of ListEditor beside the main window (not modal). Every action
// is the editor model's; this window shows its lists and entries and asks for files. Its search
// frame is a view of TickerSearch; the results open beside it (frmSearchResults).
class frmEditList : public QDialog {
    Q_OBJECT
public:
    frmEditList(AppState& state, ListSelectorModel& mainLists, QWidget* mainWindow);

    void Form_Load();
    const ListEditor& editor() const { return m_list; }
    // The results window while it is open, else nullptr.
    frmSearchResults* searchResults() const { return m_results; }

    QLabel *lblDownloadList, *txtListCsv, *lblNewNameRes, *lblListContents, *lblCode, *lblName;
    QComboBox *cboDownloadList, *cboLijstInhoud;
    QPushButton *cmdDeleteList, *cmdStartNewFile, *cmdChangeName, *cmdOpenDLfolder;
    QCheckBox* chkChangeName;
    QLineEdit *txtNewName, *txtCode, *txtNaam;
    QGroupBox *framSelectie, *framButtons, *framSearchTicker, *framClose;
    QPushButton *cmdAddFile, *cmdAdd, *cmdChange, *cmdDelete, *cmdHelp, *cmdCancel;
    QRadioButton *optSearchTiingo, *optSearchAlphaVantage, *optSearchEodHd;
    QLineEdit* txtSearchField;
    QPushButton* cmdSearch;
    QCheckBox* chkBonds;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildListPart();
    QWidget* BuildEntryPart();
    QWidget* BuildSearchFrame();
    void SetTexts();
    void ShowLists();
    void ShowEntries();
    // Another list is shown: its selected entry fills the boxes, an empty list empties them.
    void ShowListEntries();
    void ShowEntryFields(const ListEditor::EntryFields& fields);
    void ShowRenameControls(bool shown);
    QString ChooseFile(bool save);

    void cboDownloadList_Click(int index);
    void cboLijstInhoud_Click(int index);
    void cmdChangeName_Click();
    void cmdDeleteList_Click();
    void cmdStartNewFile_Click();
    void cmdAddFile_Click();
    void optSearchSource_Click(int index);
    void txtSearchField_Change(const QString& text);
    void cmdSearch_Click();
    void ShowSearchFrame();
    std::array<QRadioButton*, TickerSearch::SearchSources.size()> SearchOptions() const;
    // Enter in the code or name box.
    void EnterEntry();

    AppState& m_state;
    ListEditor m_list;
    TickerSearch m_search;
    QPointer<frmSearchResults> m_results;
};
