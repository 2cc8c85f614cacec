#pragma once

#include <QObject>
#include <QStringList>

struct AppState;

// The main window's list selector and ticker selector without the widgets: which lists the
// selector offers (sorted), which one is selected, reading the selected list into strAlleCodes and
// filling the tickers from it. The window shows what this model holds and hands it the user's
// choices; the download reads the same choices from the state (cboDownloadListText, cboFondsItems,
// cboFondsListIndex).
class ListSelectorModel : public QObject {
    Q_OBJECT
public:
    explicit ListSelectorModel(AppState& state, QObject* parent = nullptr);

    const QStringList& names() const { return m_names; }
    int currentIndex() const { return m_current; }
    QString currentName() const { return m_names.value(m_current); }

    // Offers the lists of the download-list folder; creates the default list when there is none.
    void FillDownloadListNames();
    // Selects the list by name without reading it (the last entry when the name is not offered);
    // an empty name selects the position of the last used list, and that selection reads it.
    void SelectDownloadList(const QString& fileName);
    // A selection by the user or the program: reads, checks and shows the list unless the window
    // is loading, the command line has read its list already, or the position did not change.
    void setCurrentIndex(int index);
    // The list part of filling the selectors: refill and select again the list that was selected.
    void RefillNames();
    // Start-up: reads and checks the selected list (the last used one) into strAlleCodes.
    void ReadSelectedList();

    // The ticker part of filling the selectors: the tickers of strAlleCodes, the first selected.
    void FillFunds();
    void setFundIndex(int index);
    // Selects the ticker entry ("code,name") a command line names: the first entry with its code,
    // else the entry itself, added to the tickers so that the run downloads it.
    void SelectFund(const QString& entry);

    // The editor changed list `fileName`: when it is the selected one, its text replaces ours.
    void TakeEditedText(const QString& fileName, const QString& text);
    // The editor renamed or deleted a list: refill, following the selected list to its new name,
    // or to the list now at its position when it was deleted.
    void ListRenamed(const QString& oldName, const QString& newName);
    void ListDeleted(const QString& fileName);

Q_SIGNALS:
    void namesChanged();
    void currentChanged(int index);
    void fundsChanged();
    void selectionClicked();  // the selector's click handling ran (the window resets its progress bar)

private:
    void SetCurrent(int index);
    void ReadList(const QString& fileName);

    AppState& m_state;
    QStringList m_names;
    int m_current = -1;
    int m_lastListIndex = -1;
};
