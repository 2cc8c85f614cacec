#pragma once

#include "lists/TickerSearch.h"

#include <QDialog>

#include <functional>

struct AppState;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// The results of the ticker search beside the list editor (not modal). Each search adds its
// results below those already listed; taking one hands its code and name to the editor and
// closes the window.
class frmSearchResults : public QDialog {
    Q_OBJECT
public:
    frmSearchResults(const AppState& state, QWidget* owner);

    void Form_Load();
    void AddResults(const SearchResults& results);

    // Receives the code and name of the result taken.
    std::function<void(const QString& code, const QString& name)> onTaken;

    QLabel* lblSearchResults;
    QListWidget* cboSearchResults;
    QGroupBox* framButtons;
    QPushButton *cmdHelp, *cmdAddTicker, *cmdCancel;

private:
    void cmdAddTicker_Click();
    void SetListHeight(int twips);

    const AppState& m_state;
    int m_listTwips;
};
