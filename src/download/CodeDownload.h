#pragma once

#include "download/FailureVerdict.h"

#include <QString>
#include <QStringList>

#include <optional>

class ErrorScope;
class HttpSession;
struct HttpAnswer;
class QFile;
struct AskedAhead;
class RunView;
struct AppState;

// What asking for one code came to.
struct CodeAnswer {
    bool written = false;       // its answer is in the download file
    bool fileError = false;     // the download file refused the answer
    bool stopped = false;       // Stop was pressed before the code had its answer
    bool stopAsking = false;    // ask this provider nothing more in this run (see FailureVerdict)
    QString reason;             // of the last failure: why the codes after it are not asked
    int connectionFailure = 0;  // see ConnectionFailure
    bool waitedMinute = false;  // it waited out a per-minute limit before its last request
};

// How often a request has been asked again, and what it has waited for.
struct Attempts {
    int retries = 0;
    int minuteWaits = 0;
    bool waitedMinute = false;  // it waited out a per-minute limit
    // Its last answer came after the other connections waited out a per-minute limit: a
    // per-minute limit in it has had its wait.
    bool waitedSince = false;
};

// After a request that brought no quotes (`reply` as it arrived, `answer` its text): nothing when it
// is to be asked again, after the pause it called for (counted down in the activity line under the
// first tag, Stop honoured within a second). Else how the request ended: stopped, or failed, every
// code of `tags` ("name,code") recorded (RecordFailedCode) with the answer and a transport failure
// reported.
std::optional<CodeAnswer> AfterFailure(AppState& state, RunView& view, const HttpAnswer& reply, QString answer,
                                       const Pacing& pacing, Attempts& attempts, const QStringList& tags,
                                       ErrorScope& err);

// Asks for one code: a passing failure is asked again after a growing pause, a per-minute limit
// waited for (the pause shown in the activity line, Stop honoured within a second). A code that
// still brings no quotes is recorded (RecordFailedCode) with its last reason; a transport failure
// goes to the error log too. With `ahead` (finished) its answer is the first, taken from memory or
// its part file; a per-minute limit in it that the other connections have waited out since is asked again
// at once. Requests after the first are asked at its turn, straight into the download file.
CodeAnswer DownloadCode(AppState& state, RunView& view, HttpSession& session, const QString& url, QFile& file,
                        const QString& tag, const Pacing& pacing, AskedAhead* ahead = nullptr);
