#include "schedule/Countdown.h"

#include "messages/RunView.h"
#include "messages/WaitWithMessages.h"
#include "state/AppState.h"
#include "state/Clock.h"

int SecondsUntil(int hour, int minute)
{
    const QTime now = Clock::now().time();
    int hours = hour - now.hour();
    if (hours < 0)
        hours += 24;
    int minutes = minute - now.minute();
    if (minutes < 0) {
        minutes += 60;
        hours = hours == 0 ? 23 : hours - 1;
    }
    return hours * 3600 + minutes * 60 - now.second();
}

void CountDown(AppState& state, RunView& view, int seconds)
{
    const QDateTime start = Clock::now();
    int remaining = seconds;
    int maximum = seconds + 1;
    view.SetProgressRange(0, maximum);
    while (remaining > 0) {
        if (state.bStop)
            return;
        WaitWithMessages(1000);
        remaining = seconds - static_cast<int>(start.secsTo(Clock::now()));
        if (!state.bStop) {
            view.SetActivity(state.sTime2Wait + QString::number(std::max(remaining, 0)) + state.sSeconds);
            view.SetProgressValue(remaining > 0 ? maximum - remaining : maximum);
        }
    }
}
