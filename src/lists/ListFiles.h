#pragma once

#include "files/DiskRW.h"

#include <QString>
#include <QStringList>

struct AppState;

// Download-list files: "<name> List.csv" in the download-list folder, one "code,name" entry a line.
namespace ListFile {
inline const QString Ending = QStringLiteral("List.csv");
inline const QString Suffix = QStringLiteral(" List.csv");
inline const QString DefaultName = QStringLiteral("US Dow Jones Ind. Av. 30 List.csv");
}  // namespace ListFile

// A list as a person sees it, and as "/lst," names it: "Tech List.csv" is "Tech". A file whose
// name lacks the blank before "List.csv" is shown whole.
QString ShownListName(const QString& fileName);
QStringList ShownListNames(const QStringList& fileNames);

// A list entry's code (the text before its first comma) and name (up to a second comma, which cuts
// it); false, with nothing filled, when the entry holds no comma.
bool SplitEntry(const QString& entry, QString& code, QString& name);

// The entries of `folder` (files and folders alike) whose names end in `ending`, letter case exact.
// False when there is none. The names come back whole, so a name holding a comma stays one name.
bool EnumerateLists(const QString& folder, const QString& ending, QStringList& names);

// The order of the selectors: alphabetical without regard to letter case.
void SortLikeSelector(QStringList& items);

// The default list as built into the program: 30 entries, CR LF between them, none after the last.
QString DefaultListText();

// LF-only and CR-only line ends become CR LF, so a list saved by a Linux editor reads as its twin.
QString WithCrLf(const QString& text);

// Reads a list file of the download-list folder with its line ends made CR LF. An unreadable or
// missing file gives an empty text and false. A file that is not UTF-8 is read as Windows-1252;
// `encoding`, when given, tells which.
QString ReadListFile(const AppState& state, const QString& fileName, bool& success, TextEncoding* encoding = nullptr);

// A list file of the download-list folder as it is on disk; false for a missing or unreadable one.
QString ReadDownloadListFile(const AppState& state, const QString& fileName, bool& success,
                             TextEncoding* encoding = nullptr);
// Replaces the list file (in the given encoding), or appends to it.
bool WriteDownloadListFile(const AppState& state, const QString& fileName, const QString& content, bool append,
                           TextEncoding encoding = TextEncoding::System);

// Removes every CR LF at the end of the text.
void RemoveTrailingLineBreaks(QString& text);

// Collapses runs of line breaks into one and removes those at the end.
void CollapseLineBreaks(QString& text);

// True when `name` may become the file name "<name> List.csv" in the list folder: letters, digits,
// blanks and - _ + ( ) . @ only (nothing that leads out of the folder), not starting with a point.
bool IsValidListName(const QString& name);

// Key filter of the file-name boxes: the key code when its character may be part of a file name
// (or it is backspace), else 0.
int CheckFnameInput(int keyCode);

// Key filter of the fixed file name: whether typing `key` over the selection [from, to) of `text`
// leaves a plain file name (see IsPlainFileName): a name character that never makes the name "..".
bool AcceptsFixedNameKey(const QString& text, qsizetype from, qsizetype to, int keyCode);
