#pragma once

#include "download/FailureVerdict.h"

#include <QString>

class HttpSession;
class QFile;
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
};

// Asks for one code: a passing failure is asked again after a growing pause, a per-minute limit
// waited for (the pause shown in the activity line, Stop honoured within a second). A code that
// still brings no quotes is recorded (RecordFailedCode) with its last reason; a transport failure
// goes to the error log too.
CodeAnswer DownloadCode(AppState& state, RunView& view, HttpSession& session, const QString& url, QFile& file,
                        const QString& tag, const Pacing& pacing);
