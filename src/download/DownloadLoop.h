#pragma once

#include "download/FailureVerdict.h"
#include "state/RunOutcome.h"

#include <QString>

class HttpSession;
class RunView;
struct AppState;
struct RunRequests;

// What the download phase came to.
struct DownloadResult {
    DownloadedFile file;
    bool stopped = false;  // the loop was stopped before every code was asked
};

// The download phase of a run: one request per code of the run's requests, every valid answer
// appended to a new download file in strTempPad, whose path and answers it returns. Up to
// state.iRequestsAtOnce requests are under way at once, and no more than state.iRequestsPerMinute
// start in any `pacing.minuteMs` (when it is not 0); the answers still go into the file, and
// the codes into the records, in the order of the list, as one request after another puts them.
// Every code ends with its answer in the file or recorded in state.outcome (and sMissingQuotes):
// failed, or not asked once the provider has said it answers no more (a daily or hourly limit, a
// refused key), its rate limit has outlasted the waits of one code, or a few codes in a row could
// not reach it. On return bStop tells whether the run goes on to the conversion; `stopped` whether
// the loop was stopped before every code was asked (Stop, a stop signal, a disk refusing the
// download).
DownloadResult GetHistKoersen(AppState& state, RunView& view, HttpSession& session, const RunRequests& requests,
                              const Pacing& pacing = {});

// First and last index to download; both the selected ticker (or -1) in "One fund" mode.
void GetCodeRange(const AppState& state, qsizetype upperBound, qsizetype& first, qsizetype& last);

// Whether a file name is one the download file gets ("20240131_18;00;00.csv").
bool IsDownloadFileName(const QString& name);

// Chooses a free name for the download file; false (after telling the user) when none was made.
bool CreateDownloadFile(const AppState& state, QString& fullPath);

// The storage folder of this run, ending in "/"; created when missing.
QString PrepareStorageFolder(const AppState& state);

// After a stopped loop: asks whether to keep what was downloaded (clears bStop on "Yes"). After
// a stop signal nobody is asked and it is kept.
void AskSavePartialDownload(AppState& state);

// "20240315_09;05;07.csv" from the clock's time, another name while that one is taken in `folder`.
bool GetFileName_yymmdd(int day, int month, int year, const QString& folder, QString& fileName);
