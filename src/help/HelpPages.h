#pragma once

#include <QString>
#include <QUrl>

struct AppState;

// The help pages and the links of the windows, handed to the desktop's programs; what no
// program opens is named in a notice, so that the user can still find it.

// Opens help page `context` of the current language; `HelpFileNotFound` when it is missing, and the
// page's path when no browser took it. Returns 1 when a page was handed to the browser, else 0.
int ShowHelp(const AppState& state, int context);
// Hands `url` to the desktop's program for it (browser, mail program, file manager). When none
// opens it, a notice says so and names what was to be opened: the address, the mail address or
// the folder. False then.
bool OpenOrTell(const QString& taal, const QUrl& url);

// The message naming the page that no browser could show.
QString HelpNotOpenedText(const QString& taal, const QString& page);
QString HelpPagePath(const AppState& state, int context);
