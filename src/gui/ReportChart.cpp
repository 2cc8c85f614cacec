#include "gui/ReportChart.h"

#include "output/MarkedDays.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {
// Fewer days than this show each day as a point on the line.
constexpr qsizetype kFewDays = 30;

qreal Milliseconds(const QDate& date)
{
    return qreal(date.startOfDay().toMSecsSinceEpoch());
}

QChartView* EmptyChartView(QWidget* parent)
{
    auto* view = new QChartView(new QChart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    // Beside the chart, the legend leaves its height to the days, which a small screen needs.
    view->chart()->legend()->setAlignment(Qt::AlignRight);
    view->chart()->setMargins(QMargins(2, 2, 2, 2));
    view->chart()->layout()->setContentsMargins(0, 0, 0, 0);
    view->chart()->setBackgroundRoundness(0);
    return view;
}

// The chart without the series and axes of the code shown before.
QChart* Cleared(QChart* chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    return chart;
}

// A time axis below and a value axis on the left, both fitted to `series`, which the chart takes.
void Axes(QChart* chart, const QList<QAbstractSeries*>& series, const QDate& first, const QDate& last, double low,
          double high)
{
    auto* time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("yyyy-MM-dd"));
    time->setTickCount(5);
    time->setRange(first.startOfDay(), last == first ? last.addDays(1).startOfDay() : last.startOfDay());
    auto* value = new QValueAxis;
    value->setRange(low, high > low ? high : low + 1);
    value->setLabelFormat(QStringLiteral("%.4g"));
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(value, Qt::AlignLeft);
    for (QAbstractSeries* s : series) {
        chart->addSeries(s);
        s->attachAxis(time);
        s->attachAxis(value);
    }
}
}  // namespace

ReportChart::ReportChart(const AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_stack(new QStackedLayout(this)), m_line(new QLabel),
      m_closes(EmptyChartView(this)), m_volumes(EmptyChartView(this)), m_charts(new QWidget)
{
    m_line->setObjectName(QStringLiteral("lblChartLine"));
    m_line->setAlignment(Qt::AlignCenter);
    m_line->setWordWrap(true);
    auto* charts = new QVBoxLayout(m_charts);
    charts->setContentsMargins(0, 0, 0, 0);
    charts->addWidget(m_closes, 2);
    charts->addWidget(m_volumes, 1);
    m_stack->addWidget(m_line);
    m_stack->addWidget(m_charts);
    setMinimumHeight(fontMetrics().height() * 10);
    ShowLine(m_state.text(TextId::ChartPickACode));
}

QString ReportChart::line() const
{
    return m_stack->currentWidget() == m_line ? m_line->text() : QString();
}

void ReportChart::ShowLine(const QString& line)
{
    m_days = m_marked = 0;
    m_line->setText(line);
    m_stack->setCurrentWidget(m_line);
}

void ReportChart::ShowQuotes(const QuotesReadBack& quotes)
{
    if (quotes.status == QuotesReadBack::Status::NoLayout)
        return ShowLine(m_state.text(TextId::ChartLayoutUnreadable));
    if (quotes.status == QuotesReadBack::Status::Unreadable)
        return ShowLine(m_state.text(TextId::ChartFileUnreadable).arg(quotes.failure));
    QList<DayQuote> days;
    for (const DayQuote& day : quotes.days) {
        if (day.close)
            days << day;
    }
    if (days.isEmpty())
        return ShowLine(m_state.text(TextId::ChartNoQuotes));

    auto* closes = new QLineSeries;
    closes->setName(m_state.text(TextId::ChartClose));
    auto* marks = new QScatterSeries;
    marks->setName(m_state.text(TextId::ChartMarked));
    marks->setColor(Qt::red);
    marks->setMarkerSize(9);
    // One thin bar a day: a line up from nought and down again, on the same time axis as the closes.
    auto* volumes = new QLineSeries;
    volumes->setName(m_state.text(TextId::ChartVolume));
    double low = *days.first().close, high = low, most = 0;
    for (const DayQuote& day : std::as_const(days)) {
        const qreal at = Milliseconds(day.date);
        closes->append(at, *day.close);
        low = std::min(low, *day.close);
        high = std::max(high, *day.close);
        const double volume = day.volume.value_or(0);
        most = std::max(most, volume);
        volumes->append(at, 0);
        volumes->append(at, volume);
        volumes->append(at, 0);
    }
    // A line needs two days; a short file's days show as points too.
    closes->setPointsVisible(days.size() < kFewDays);
    const QList<qsizetype> marked = MarkedDays(days);
    for (const qsizetype i : marked)
        marks->append(Milliseconds(days[i].date), *days[i].close);
    const auto [first, last] = std::minmax(days.first().date, days.last().date);
    const double margin = (high - low) * 0.05;

    // Prices are not negative: the margin below stops at nought.
    Axes(Cleared(m_closes->chart()), {closes, marks}, first, last, std::max(0.0, low - margin), high + margin);
    Axes(Cleared(m_volumes->chart()), {volumes}, first, last, 0, most);
    // The volumes' axis says what they are; their legend would take the room of the bars.
    m_volumes->chart()->legend()->hide();
    auto* volumeAxis = static_cast<QValueAxis*>(m_volumes->chart()->axes(Qt::Vertical).value(0));
    volumeAxis->setTitleText(volumes->name());
    volumeAxis->setTickCount(3);
    volumeAxis->setLabelFormat(QStringLiteral("%.2g"));

    m_days = days.size();
    m_marked = marked.size();
    m_stack->setCurrentWidget(m_charts);
}
