#pragma once

// What the program sets up about its process and its display before Qt starts.

// A file-size limit (ulimit -f) makes a write fail with its error instead of ending the process
// with a signal, so the write is reported like a full disk.
void IgnoreFileSizeSignal();

// Whether an X server answers at `display` (the value of DISPLAY); true on systems without X.
bool X11DisplayReachable(const char* display);
