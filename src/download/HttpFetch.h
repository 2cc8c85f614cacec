#pragma once

#include "download/StartPacing.h"
#include "state/Sources.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QStringDecoder>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnswerWriter;
class ErrorScope;
class HttpRequest;
class QFile;
struct AppState;

// One finished GET: the decoded body, the status text and the response header lines, or why
// nothing usable arrived.
struct HttpAnswer {
    bool delivered = false;  // an HTTP answer arrived whole (any status)
    bool cancelled = false;  // the run's stop flag abandoned the request
    bool isText = true;      // the body decoded cleanly and holds no NUL character (a receiver judges UTF-8 itself)
    int statusCode = 0;
    QString text;           // the body, unless it went to a receiver
    qint64 characters = 0;  // of the whole body
    QString statusText;
    QString headers;           // "Name: value" lines joined by CR LF
    int errorNumber = 0;       // transport failures only
    QString errorDescription;  // transport failures only; secrets already masked
};

// The network side of a run. One session per run, so the connection to a source stays open
// from one code to the next. Requests use the system proxy and verify TLS certificates.
class HttpSession {
public:
    // A request that receives nothing for a minute is given up: a server that answers at all sends
    // something within seconds.
    static constexpr int DefaultSilenceMs = 60000;
    // A request that keeps receiving is given up after half an hour in all. A 20-year daily
    // history is about a megabyte and the longest histories a few, which a slow line of 10 KB/s
    // brings within ten minutes; only a server that sends a byte now and then for ever, which no
    // silence bound sees, is cut. A time-out counts as a connection failure, so such a server
    // costs the run three codes' bounds at most before it stops asking it.
    static constexpr int DefaultTransferMs = 30 * 60000;
    // Ten times the longest real history (a stock's whole daily history with every column is a
    // few megabytes): a longer answer is a fault and is given up. One code's answer is converted
    // whole, at about six times its size, so this bound keeps a run under 300 MB.
    static constexpr qint64 DefaultAnswerLimit = qint64(32) << 20;

    // Takes the body a part at a time as it arrives, in UTF-8 (parts may end inside a character);
    // false stops the transfer.
    using Receiver = std::function<bool(QByteArray utf8)>;

    explicit HttpSession(int silenceTimeoutMs = DefaultSilenceMs, int transferTimeoutMs = DefaultTransferMs);
    // While a request is in flight the flag is polled; when it turns true the request is abandoned.
    void setCancelFlag(const bool* flag) { m_cancelFlag = flag; }

    // An answer of more bytes than this is given up as "answer too large".
    void setAnswerLimit(qint64 bytes) { m_answerLimit = bytes; }

    // Keeps the starts of requests within what the source's plan allows a minute.
    void paceStarts(StartPacing pacing) { m_pacing = std::move(pacing); }
    // How long until the pacing lets the next request start; 0 when it may start now.
    qint64 msUntilStart() { return m_pacing.waitMs(); }

    // Sends a GET with the program's four request headers and waits for it in a local event loop,
    // once the pacing lets it start (Stop while it waits to start cancels it). The body is received in pieces: with a
    // receiver each piece goes to it and none is kept, so memory stays the same whatever the answer's size.
    HttpAnswer Get(const QString& url, const QString& userAgent, const Receiver& receiver = {});

    // Sends the same GET and returns at once, whatever the pacing says (the caller asks it first);
    // `done` is called when its answer is there (or it was given up), from the event loop. Several
    // requests can be under way at once.
    std::unique_ptr<HttpRequest> Start(const QString& url, const QString& userAgent, Receiver receiver,
                                       std::function<void()> done);

private:
    friend class HttpRequest;
    // A manager with a connection free for one more request to the source.
    QNetworkAccessManager& managerWithRoom();
    // Waits until the pacing lets a request start; false when Stop came first.
    bool waitToStart();

    std::vector<std::unique_ptr<QNetworkAccessManager>> m_managers;
    StartPacing m_pacing;
    int m_silenceMs;   // the longest a request may receive nothing
    int m_transferMs;  // the longest a request may take in all
    qint64 m_answerLimit = DefaultAnswerLimit;
    const bool* m_cancelFlag = nullptr;
};

// One GET under way. Deleting it abandons the request.
class HttpRequest {
public:
    HttpRequest(HttpSession& session, const QString& url, const QString& userAgent, HttpSession::Receiver receiver,
                std::function<void()> done);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool finished() const { return m_finished; }
    // The answer, once finished.
    const HttpAnswer& answer() const { return m_answer; }

private:
    void take();
    void giveUpAfter(QTimer& timer, int ms, const QString& reason);
    void conclude();

    const HttpSession& m_session;
    QString m_url;
    HttpSession::Receiver m_receiver;
    std::function<void()> m_done;
    HttpAnswer m_answer;
    QString m_timedOut;  // why the request was given up for time; empty when it was not
    bool m_cancelled = false;
    bool m_tooLarge = false;
    bool m_finished = false;
    qint64 m_received = 0;
    QStringDecoder m_decoder;
    bool m_passBytes = false;  // UTF-8 goes to the receiver as it came
    QTimer m_silence;
    QTimer m_whole;
    QTimer m_stopPoll;
    std::unique_ptr<QNetworkReply> m_reply;
};

// The status text of an answer: the reason phrase, or the standard phrase of the status code when
// the protocol carries none (HTTP/2).
QString StatusText(int statusCode, const QString& reasonPhrase);

// Fetches one URL (spaces removed). A valid answer is appended to `file` as the record
// tag + "," + answer (+ CR LF unless it already ends so) or, without a file, returned in `answer`.
// An invalid answer goes back in `answer`; a transport failure is reported and leaves it unchanged.
// A valid answer counts against `countFor` when given (a ticker search), else the selected source.
bool GetHist(AppState& state, HttpSession& session, const QString& url, QFile* file, const QString& tag,
             QString& answer, std::optional<Source> countFor = std::nullopt);

// What GetHist does with an answer that arrived: the quota headers kept; with a writer (which has
// received the body into the download file), the record kept when it holds quotes, else removed
// and the answer's head handed back in `answer`; without one, the text handed back in `answer`.
bool KeepAnswer(AppState& state, const HttpAnswer& reply, AnswerWriter* writer, QString& answer, ErrorScope& err,
                std::optional<Source> countFor = std::nullopt);

// Fetches one URL with its body going into the writer (finished when it arrived). False, reported
// and the record removed, when the download file refused the answer.
bool ReceiveAnswer(AppState& state, HttpSession& session, const QString& url, AnswerWriter& writer, HttpAnswer& reply,
                   ErrorScope& err);

// The end of ReceiveAnswer, for an answer received into its writer otherwise: the writer finished
// (unless the request was abandoned); false, reported and the record removed, when the file refused it.
bool FinishAnswer(AppState& state, AnswerWriter& writer, const HttpAnswer& reply, ErrorScope& err);

bool IsValidAnswer(const QString& answer, const QString& statusText);

// Keeps the credits-left header line of the selected source (Market Data, Marketstack), whole.
void ReadRateLimitHeaders(AppState& state, const QString& headers);

// One more valid answer for `source` (the selected source when none is named), where the program
// counts them (Tiingo, Alpha Vantage, EODHD).
void CountRequest(AppState& state, std::optional<Source> source = std::nullopt);
