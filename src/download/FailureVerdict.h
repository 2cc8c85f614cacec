#pragma once

#include <QDateTime>
#include <QString>

struct HttpAnswer;

// How long the download loop may wait for a provider, and how often it asks again.
struct Pacing {
    int minuteMs = 60000;        // a per-minute limit: wait this long, then ask again
    int firstRetryMs = 1000;     // before the first retry of a transient failure; doubled each time
    int longestWaitMs = 120000;  // the most a Retry-After may make the run wait
    int retries = 2;             // transient failures: asked again at most this often per code
    int minuteWaits = 3;         // per-minute limits: waited for at most this often per code
    int connectionFailures = 3;  // codes in a row with the same connection failure: the service is down
};

// What to do about a request that brought no quotes.
enum class Verdict {
    Final,         // the code has no quotes; go on with the next code
    Retry,         // a passing failure (reset, refused, 5xx, 429): ask again after a growing pause
    WaitMinute,    // a per-minute limit: wait, then ask again
    StopProvider,  // a daily or hourly limit, or a refused key: ask this provider nothing more
};

struct Judgement {
    Verdict verdict = Verdict::Final;
    int waitMs = 0;    // a wait the answer asked for (Retry-After, a minute), 0 for none
    QString resetsAt;  // when a limit ends, as the answer gives it ("" when it does not)
    // A limit of the provider's rate (429, a per-minute notice): one that has not lifted after
    // the waits a code is given will not lift for the next code either.
    bool rateLimit = false;
};

// Judges a failed request: `reply` as it arrived (or the transport failure), `answer` its text.
Judgement JudgeFailure(const HttpAnswer& reply, const QString& answer, const Pacing& pacing);

// A transport failure that says the network or the service cannot be reached at all (refused,
// host not found, time-out); 0 for any other outcome.
int ConnectionFailure(const HttpAnswer& reply);
