#pragma once

#include <QString>

// Text from outside the program (a server's answer or reason phrase, an error text that quotes
// one) may hold terminal control characters: escape sequences that move the cursor, clear the
// screen or set the window's title, a bell, a CR that lets a line overwrite itself. Wherever such
// text is shown or logged, each control character (C0, DEL and C1) becomes U+FFFD, the
// replacement character: plainly not the server's own text, never taken for a "?" that a URL or a
// message may hold, and the mark a UTF-8 decoder already puts for bytes it cannot read.

// For text whose lines matter (a notice, a log entry): tab, CR and LF stay.
QString ShownText(const QString& text);

// For one line (standard error, a line of the "no quotes" log): tab stays, CR and LF become blanks.
QString ShownLine(const QString& text);

// Writes ShownLine(line) and a line end to standard error.
void PrintShownLine(const QString& line);
