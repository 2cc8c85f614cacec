/*
 * Turns a request that brought no quotes into a Verdict for the download loop, and picks out the
 * transport failures that mean a service cannot be reached. JudgeFailure checks in a fixed order:
 * a cancel, a transport failure, a long limit or refused key, a per-minute limit, then HTTP 429
 * and 5xx. Text matches come before status codes, so an answer naming a daily quota stops the
 * provider even when its status is 429. Waits come from Retry-After, capped by
 * Pacing::longestWaitMs.
 */
#include "download/FailureVerdict.h"

#include "download/HttpFetch.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <initializer_list>

namespace {
// The error numbers HttpSession gives (those of the classic request object).
constexpr int TimedOut = -2147012894;
// These must equal the numbers ErrorNumber in HttpFetch.cpp gives for the same failures, or the
// comparisons below never match.
constexpr int HostNotFound = -2147012889;
constexpr int Refused = -2147012867;
constexpr int Terminated = -2147012866;

// A case-insensitive substring search: "Requests Per Day" matches "requests per day", and any one
// text is enough.
bool Says(const QString& answer, std::initializer_list<const char*> texts)
{
    for (const char* text : texts) {
        if (answer.contains(QLatin1String(text), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Alpha Vantage's daily limit, Tiingo's hourly allocation, Market Data's credits, EODHD's daily
// requests, Marketstack's monthly usage.
bool LongLimit(const QString& answer)
{
    return Says(answer, {"requests per day", "daily rate limit", "daily API requests limit",
                         "hourly request allocation", "API credit limit reached", "usage_limit_reached"});
}

// Status 401 or 403 counts as a refused key whatever the text says.
bool KeyRefused(const HttpAnswer& reply, const QString& answer)
{
    return reply.statusCode == 401 || reply.statusCode == 403
           || Says(answer, {"apikey is invalid", "Invalid token", "invalid_access_key", "Unauthenticated"});
}

bool MinuteLimit(const QString& answer)
{
    return Says(answer, {"calls per minute", "requests per minute", "call frequency"});
}

QString HeaderValue(const QString& headers, const QString& name)
{
    // MultilineOption lets ^ and $ match at each line of the CRLF-joined block. The capture then
    // ends before "\n" but still holds the "\r", which trimmed() removes. When no line matches,
    // the result is empty.
    const QRegularExpression line(QStringLiteral("^") + QRegularExpression::escape(name) + QStringLiteral(":\\s*(.*)$"),
                                  QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    return line.match(headers).captured(1).trimmed();
}

// Retry-After in seconds, bounded; -1 when the answer has none.
int RetryAfterMs(const HttpAnswer& reply, const Pacing& pacing)
{
    bool number = false;
    // An absent header gives "", and the HTTP-date form of Retry-After is not a number either;
    // both fail toInt and count as none.
    const int seconds = HeaderValue(reply.headers, QStringLiteral("Retry-After")).toInt(&number);
    if (!number || seconds < 0)
        return -1;
    // Multiplied in 64 bits before capping: 90 seconds gives 90000 ms, while 300 gives 300000,
    // capped to 120000 with the default Pacing.
    return static_cast<int>(qMin<qint64>(qint64(seconds) * 1000, pacing.longestWaitMs));
}

// The reset time a limit answer names in its headers (Unix seconds), in local time.
QString ResetTime(const HttpAnswer& reply)
{
    // The first of the two names that holds a positive number wins. It is read as Unix seconds and
    // shown in the machine's local time.
    for (const char* name : {"X-Api-Ratelimit-Reset", "X-RateLimit-Reset"}) {
        bool number = false;
        const qint64 seconds = HeaderValue(reply.headers, QLatin1String(name)).toLongLong(&number);
        if (number && seconds > 0)
            return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    return QString();
}
}  // namespace

int ConnectionFailure(const HttpAnswer& reply)
{
    // A delivered answer, whatever its status, is not a connection failure, and neither is a stop
    // the user asked for.
    if (reply.delivered || reply.cancelled)
        return 0;
    const int number = reply.errorNumber;
    return number == Refused || number == HostNotFound || number == TimedOut ? number : 0;
}

Judgement JudgeFailure(const HttpAnswer& reply, const QString& answer, const Pacing& pacing)
{
    if (reply.cancelled)
        return {};
    if (!reply.delivered) {
        // A time-out has waited its minute already; a name that does not resolve will not now.
        const bool passing = reply.errorNumber == Refused || reply.errorNumber == Terminated;
        // Only refused and terminated connections are asked again. Time-outs, unresolved names,
        // certificate problems and too-large answers end this code.
        return {passing ? Verdict::Retry : Verdict::Final, 0, QString()};
    }
    // Checked before the minute texts and statuses, so a 429 whose text names a daily quota stops
    // the provider instead of waiting.
    if (LongLimit(answer) || KeyRefused(reply, answer))
        return {Verdict::StopProvider, 0, ResetTime(reply)};
    const int retryAfter = RetryAfterMs(reply, pacing);
    if (MinuteLimit(answer))
        return {Verdict::WaitMinute, retryAfter >= 0 ? retryAfter : pacing.minuteMs, QString(), true};
    const int status = reply.statusCode;
    if (status == 429)
        return {retryAfter >= 0 ? Verdict::WaitMinute : Verdict::Retry, qMax(retryAfter, 0), QString(), true};
    if (status == 500 || status == 502 || status == 503 || status == 504)
        return {Verdict::Retry, qMax(retryAfter, 0), QString()};
    // Anything else, such as 404 or a 200 holding an error text, is Final.
    return {};
}
