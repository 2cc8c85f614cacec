#pragma once

#include <QString>

// What the program sets up about its process and its display before Qt starts.

// Signals that would end the process in the middle of a write are ignored, so the write fails
// with its error instead: a file-size limit (ulimit -f, SIGXFSZ) is then reported like a full
// disk, and a standard error whose reader has gone (SIGPIPE) loses the line, not the run.
void IgnoreWriteSignals();

// Whether an X server answers at `display` (the value of DISPLAY); true on systems without X.
bool X11DisplayReachable(const char* display);

// The home folder the password database gives the user running the program; empty when it has
// none (or the system keeps no such database).
QString PasswordDatabaseHome();
