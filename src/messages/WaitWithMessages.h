#pragma once

#include <functional>

// What WaitWithMessages reports: the condition was met, or the time ran out.
inline constexpr int WaitObject0 = 0;
inline constexpr int WaitTimeout = 258;

// Lets queued events run while it waits for `timeoutMs` milliseconds (-1: no limit) or until
// `signalled` (polled between events) returns true. Returns WaitTimeout or WaitObject0.
int WaitWithMessages(int timeoutMs, const std::function<bool()>& signalled = {});
