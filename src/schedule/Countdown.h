#pragma once

struct AppState;
class RunView;

// Seconds from now until the clock next shows hour:minute. The current minute gives 0 or less
// (the callers wait one second then), a minute ago almost a day.
int SecondsUntil(int hour, int minute);

// Counts `seconds` down on the activity line and the progress bar ("Time to wait: 90 seconds."),
// measured by the clock so that time spent elsewhere counts. Returns early when bStop is set.
void CountDown(AppState& state, RunView& view, int seconds);
