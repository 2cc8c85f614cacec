#pragma once

#include <QString>

// One line of standard input that must not be seen: typed at a terminal, `prompt` is shown on
// standard error and the letters are not echoed; piped in, the first line is taken as it comes.
// The line end is not part of the result.
QString ReadSecretLine(const QString& prompt);
