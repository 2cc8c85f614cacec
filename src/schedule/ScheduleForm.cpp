#include "schedule/ScheduleForm.h"

#include "messages/RunView.h"
#include "schedule/Countdown.h"
#include "state/AppState.h"
#include "state/Clock.h"

namespace {
QString TwoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// The largest value each box keeps, and what a larger one becomes.
struct Limit {
    int most;
    int above;
};
constexpr std::array<Limit, ScheduleForm::BoxCount> Limits{{{23, 0}, {59, 0}, {100, 0}, {59, 59}}};

// The number a box's text starts with (pasted text may hold more); 0 when it starts with none.
int LeadingNumber(const QString& text)
{
    qsizetype digits = 0;
    while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9' && digits < 9)
        ++digits;
    return text.left(digits).toInt();
}
}  // namespace

ScheduleForm::ScheduleForm(AppState& state, std::function<void()> untickSchedule)
    : m_state(state), m_untickSchedule(std::move(untickSchedule))
{
}

void ScheduleForm::Load()
{
    setText(StartHour, QString::number(LeadingNumber(m_state.sDLtime.section(u',', 0, 0))));
    if (m_state.sDLtime.contains(u','))
        setText(StartMinute, QString::number(LeadingNumber(m_state.sDLtime.section(u',', 1, 1))));
    m_startMode = m_state.bFixedDLtime;
    if (m_state.bShutSystemDown)
        setShutDown(true);
}

int ScheduleForm::value(Box box) const
{
    return LeadingNumber(m_text[box]);
}

void ScheduleForm::setText(Box box, const QString& text)
{
    m_text[box] = LeadingNumber(text) > Limits[box].most ? QString::number(Limits[box].above) : text;
}

bool ScheduleForm::KeyPasses(QChar key)
{
    return key == u'\b' || key == u'\t' || (key >= u'0' && key <= u'9');
}

void ScheduleForm::Step(Box box, int direction)
{
    int stepped = value(box) + direction;
    switch (box) {
    case WaitHours:
        stepped = std::max(stepped, 0);
        break;
    case StartHour:
        stepped = stepped == 24 ? 0 : std::max(stepped, 0);
        break;
    case StartMinute:
    case WaitMinutes:
        stepped = stepped == 60 ? 0 : (stepped < 0 ? 59 : stepped);
        break;
    }
    setText(box, QString::number(stepped));
}

void ScheduleForm::setCloseAfter(bool on)
{
    m_closeAfter = on;
    if (on)
        m_shutDown = false;
}

void ScheduleForm::setShutDown(bool on)
{
    m_shutDown = on;
    if (on)
        m_closeAfter = false;
}

QString ScheduleForm::ClockText()
{
    return Clock::now().time().toString(QStringLiteral("HH:mm"));
}

QString ScheduleForm::DownloadTime() const
{
    if (m_startMode)
        return TwoDigits(value(StartHour)) + u':' + TwoDigits(value(StartMinute));
    const QTime now = Clock::now().time();
    int hour = now.hour() + value(WaitHours);
    int minute = now.minute() + value(WaitMinutes);
    if (minute >= 60) {
        minute -= 60;
        ++hour;
    }
    return TwoDigits(hour % 24) + u':' + TwoDigits(minute);
}

int ScheduleForm::SecondsToWait() const
{
    const int seconds = m_startMode ? SecondsUntil(value(StartHour), value(StartMinute))
                                    : value(WaitHours) * 3600 + value(WaitMinutes) * 60;
    return std::max(seconds, 1);
}

bool ScheduleForm::Activate(RunView& view)
{
    m_state.bStop = false;
    m_activated = true;
    m_state.bShutSystemDown = m_shutDown;
    m_state.bExitPricegleaner = m_closeAfter;
    const int seconds = SecondsToWait();
    view.SetProgressValue(0);
    const bool reached = CountDown(m_state, view, seconds, &m_skipped);
    if (!reached && m_untickSchedule)
        m_untickSchedule();
    return reached;
}

bool ScheduleForm::Skip()
{
    if (m_activated) {
        m_skipped = true;
        return false;
    }
    m_state.bShutSystemDown = m_shutDown;
    return true;
}

bool ScheduleForm::Stop()
{
    m_state.bExitPricegleaner = false;
    m_state.bStop = true;
    m_state.bSchudeledStop = true;
    m_state.bShutSystemDown = false;
    return !m_activated;
}
