#include "schedule/Countdown.h"

#include "messages/RunView.h"
#include "messages/WaitWithMessages.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "texts/TextIds.h"

#include <QElapsedTimer>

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

namespace {
// Sleeps until the next whole second of `passed`; a timer that fires a little early sleeps the rest.
void SleepToNextSecond(const QElapsedTimer& passed)
{
    const qint64 next = (passed.elapsed() / 1000 + 1) * 1000;
    for (qint64 left = next - passed.elapsed(); left > 0; left = next - passed.elapsed())
        WaitWithMessages(static_cast<int>(left));
}
}  // namespace

bool CountDown(AppState& state, RunView& view, int seconds, const bool* skipped)
{
    QElapsedTimer passed;
    passed.start();
    int remaining = seconds;
    const int maximum = seconds + 1;
    view.SetProgressRange(0, maximum);
    while (remaining > 0) {
        if (state.bStop)
            return false;
        if (skipped && *skipped)
            break;
        SleepToNextSecond(passed);
        remaining = seconds - static_cast<int>(passed.elapsed() / 1000);
        if (!state.bStop) {
            view.SetActivity(state.text(TextId::TimeToWait) + QString::number(std::max(remaining, 0))
                             + state.text(TextId::Seconds));
            view.SetProgressValue(remaining > 0 ? maximum - remaining : maximum);
        }
    }
    return !state.bStop;
}
