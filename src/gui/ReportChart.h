#pragma once

#include "output/QuotesReadBack.h"

#include <QWidget>

struct AppState;
class QChartView;
class QLabel;
class QStackedLayout;

// A code's quotes as its file holds them: the closes as a line over the days, the marked days as
// dots on it, and the volumes as a bar per day below; or one line saying why there is nothing to draw.
class ReportChart : public QWidget {
    Q_OBJECT
public:
    explicit ReportChart(const AppState& state, QWidget* parent = nullptr);

    // Draws the quotes read back (a line instead when they could not be read, or hold none).
    void ShowQuotes(const QuotesReadBack& quotes);
    // The line alone, without a chart.
    void ShowLine(const QString& line);

    // What is shown, for the window's tests: the line (empty while a chart is shown), the days
    // drawn and those marked.
    QString line() const;
    qsizetype daysDrawn() const { return m_days; }
    qsizetype daysMarked() const { return m_marked; }

private:
    const AppState& m_state;
    QStackedLayout* m_stack;
    QLabel* m_line;
    QChartView* m_closes;
    QChartView* m_volumes;
    QWidget* m_charts;
    qsizetype m_days = 0;
    qsizetype m_marked = 0;
};
