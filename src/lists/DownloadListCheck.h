#pragma once

#include "files/DiskRW.h"

#include <QString>

struct AppState;

// True when the entry holds none of the reserved characters. Otherwise `index` tells which one it
// holds: 0 for a double quote (looked for first), else its position 1-8 in "<>:/\|?*".
bool FindInvalidChar(const QString& entry, int& index);

// Brings a list's text into the entry form, one correction per entry: blank lines go, a second
// comma and those after it become ";", trailing commas go, and in an entry with one comma the
// double quotes go or the first kind of reserved character becomes "-". True when anything changed;
// the changed text then has no line break at its end.
bool CorrectListText(QString& listText);

// Checks and corrects the list text read from `fileName`; a corrected list is written back at once
// (and the user told, when notifications are on). False for an empty text or file name.
// The correction is written in the encoding the list was read in.
bool CheckDownloadList(const AppState& state, QString& listText, const QString& fileName,
                       TextEncoding encoding = TextEncoding::System);
