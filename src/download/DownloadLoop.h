#pragma once

#include <QString>

class HttpSession;
class RunView;
struct AppState;

// The download phase of a run: one request per code of the URL list of the selected source,
// every valid answer appended to a new download file in strTempPad (its name in sTempFileName).
// On return bStop tells whether the run goes on to the conversion.
void GetHistKoersen(AppState& state, RunView& view, HttpSession& session);

// First and last index to download; both the selected ticker (or -1) in "One fund" mode.
void GetCodeRange(const AppState& state, qsizetype upperBound, qsizetype& first, qsizetype& last);

// Chooses a free name for the download file; false (after telling the user) when none was made.
bool CreateDownloadFile(AppState& state, QString& fullPath);

// The storage folder of this run, ending in "/"; created when missing.
QString PrepareStorageFolder(const AppState& state);

// After a stopped loop: asks whether to keep what was downloaded (clears bStop on "Yes").
void AskSavePartialDownload(AppState& state);

// "20240315_09;05;07.csv" from the clock's time, another name while that one is taken in `folder`.
bool GetFileName_yymmdd(int day, int month, int year, const QString& folder, QString& fileName);
