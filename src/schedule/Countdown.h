#pragma once

struct AppState;
class RunView;

// Seconds from now until the clock next shows hour:minute. The current minute gives 0 or less
// (the callers wait one second then), a minute ago almost a day.
int SecondsUntil(int hour, int minute);

// Counts `seconds` down on the activity line and the progress bar ("Time to wait: 90 seconds.").
// The time that passed is measured, not counted in waits, so time spent elsewhere counts; it is
// measured on the steady clock, so a system clock set back cannot stretch the wait. Between its
// once-a-second looks at bStop (and at `*skipped`, when given) it sleeps. True when the time was
// reached or the wait was skipped, false when bStop ended it.
bool CountDown(AppState& state, RunView& view, int seconds, const bool* skipped = nullptr);
