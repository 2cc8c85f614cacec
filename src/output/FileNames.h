#pragma once

#include <QString>
#include <QStringList>

struct AppState;

// Folders and names of the output files. Paths use "/" and folders end in "/"; names are given
// without extension unless a function says otherwise.

// The storage folder, or its sub-folder named for the download list with bSavePerDir; created
// (one level) when missing.
bool GetFolderOpslag(const AppState& state, QString& folder);

// The download list's name without " List.csv": sDList on the command line, else the selector's.
QString DownloadListName(const AppState& state);

// folder + [date " - "] [code " - "] [name], from the parts bDateFN, bCodeFN and bNameFN.
QString MakeDedicatedFileName(const AppState& state, const QString& code, const QString& name, const QString& folder);

// The name, with extension but without folder or index, that a run gives the automatic file of
// stock `code`, `name`: the download list's name when that stands in for the parts, else the
// parts chosen. The settings window shows it as its example.
QString AutomaticFileName(const AppState& state, const QString& code, const QString& name);

// The fixed name when there is one, else the automatic name.
QString GetFileNameOneDownloadedFund(const AppState& state, const QString& code, const QString& name,
                                     const QString& folder);

// Full path with extension of one stock's file.
QString FileNameForStock(const AppState& state, const QString& code, const QString& name, const QString& folder);

// Name without extension of the single-stock file, from the name and code columns of the first
// output line (the temporary file's name when the layout has neither).
QString CreateFileNameOneFund(const AppState& state, const QStringList& blocks, const QString& tempFileName,
                              const QString& folder);

// Full path with extension of one date's file of a download list; `date` is "YYYY-MM-DD".
QString CreateFileNameDlListPerDate(const AppState& state, const QString& date, const QString& folder);

// Full path with extension of the all-in-one file, named for the download list.
QString DLlistFileName(const AppState& state, const QString& folder);

// Adds the extension; without bOverWriteFiles an existing file leads to an indexed name.
QString IndexedNamePlusExt(const AppState& state, const QString& path);
QString GetNextFileNameWithIndex(const QString& path, const QString& extension);
void AddExtensionOrIndex(const AppState& state, QString& path);

// "Quotes" -> "Quotes (1)", "Quotes (2)", ... up to the first name whose file does not exist; a
// reserved name gets the index in front: "(1) Conoco". With an empty extension the path already
// carries its extension.
bool MakeUniqueIndexedName(QString& path, const QString& extension);

// Names that older systems reserve for devices: the first three characters of the file name
// occur, in any letter case, in the list of device names. Applied on every platform, so that a
// user's files are named the same wherever the program runs.
bool IsReservedDeviceName(const QString& path);

// A reserved name becomes "Conoco1.csv" when overwriting, else "(1) Conoco.csv" (the first free
// index).
bool ApplyReservedNameRule(const AppState& state, QString& path, const QString& extension);
