#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

struct AppState;

// One drop-down list of the main window as the logic sees it: its entries, the selected position
// (-1 for none) and its tool tip.
struct Selector {
    QStringList items;
    int index = -1;
    QString toolTip;

    QString text() const { return items.value(index); }
    int value() const { return text().toInt(); }
    int last() const { return static_cast<int>(items.size()) - 1; }
};

// The six date selectors (day, month and year of the start and the end date) with their filling
// and their corrections. The main window shows them and hands every choice of the user to
// Choose(); whatever the corrections change, the window shows again afterwards.
class DateSelectors {
public:
    enum Which { DayStart, MonthStart, YearStart, DayEnd, MonthEnd, YearEnd };

    explicit DateSelectors(AppState& state);

    Selector& operator[](Which which) { return m_selectors[which]; }
    const Selector& operator[](Which which) const { return m_selectors[which]; }

    // Fills all six: years from the reference year - 18 to it, months "01".."12", and the days of
    // the reference month.
    void FillHistoCboBox();
    void FillDagCbo(Which day, int month, int year);

    // Selects a position as a click would, with the change handling that follows it. Nothing is
    // handled while the window loads or the selectors are being changed by the program.
    void Choose(Which which, int index);

    // The date check after a change of the named selector.
    void CheckDatum(Which edited);
    void LimitSelectedDate(bool end);

    // The requested date parts from the selectors; false (after reporting error 1006) when a part
    // is missing.
    bool calcNormalParms();

    // Shows a run's dates in the selectors: both dates on `day`, or the requested date parts of an
    // unattended run (each selector on the entry with that number, else its last entry).
    void ShowDay(const QDate& day);
    void ShowRequested();

    QDate StartDate() const;
    QDate EndDate() const;

    // Called after any change the logic made, so that the window can show it.
    std::function<void()> changed;

private:
    void HandleDay(Which day);
    void HandleMonth(Which month);
    void HandleYear(Which year);
    void ShowWeekdays();
    void ShowParts(const QString (&parts)[6]);
    void Notify();

    AppState& m_state;
    Selector m_selectors[6];
    int m_depth = 0;
    bool m_busy = false;  // the logic is changing the selectors: their change events are its own
    // The month selectors' last index, to tell which way a month change went; -1 before the first.
    int m_lastMonthStartIndex = -1;
    int m_lastMonthEndIndex = -1;
};
