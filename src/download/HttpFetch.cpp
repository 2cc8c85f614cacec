/*
 * Fetches URLs over Qt's network layer, turns each reply into an HttpAnswer the download code can
 * judge, and decides whether an answer holds valid quotes. HttpSession owns the network managers,
 * the pacing between request starts and an optional cancel flag. Get waits for pacing, builds an
 * HttpRequest and runs a local event loop until the request's done callback quits it; Start
 * instead hands the request to a caller that drives its own loop. HttpRequest arms a silence timer
 * and a whole-transfer timer and reads the body on each readyRead, into its text or a Receiver.
 * When the reply finishes, it fills in the status and headers or an error number. GetHist,
 * ReceiveAnswer, FinishAnswer and KeepAnswer chain this with an AnswerWriter that streams the body
 * to a file and discards it when the answer is refused.
 */
#include "download/HttpFetch.h"

#include "download/AnswerWriter.h"
#include "download/ErrorTexts.h"
#include "messages/ErrorScope.h"
#include "messages/SecretMasking.h"
#include "state/AppState.h"
#include "state/Sources.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <bit>
#include <memory>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
const QString CrLf = QStringLiteral("\r\n");
// Both the pacing wait and a running request look at the cancel flag this often, so a stop takes
// effect within about 50 ms.
constexpr int CancelPollMs = 50;
constexpr int InvalidResponse = -2147012744;  // invalid server response

// Failures the network layer gives instead of an answer (as opposed to an HTTP error status,
// which still carries the provider's answer).
bool IsTransportError(QNetworkReply::NetworkError error)
{
    // Qt numbers network-layer errors 1–99, proxy errors 101–199 and protocol errors 301–399. The
    // 201–299 content errors and 401–499 server errors arise from an HTTP status and keep the
    // provider's answer, so they count as delivered; NoError (0) does too.
    const int code = static_cast<int>(error);
    return (code >= 1 && code < 200) || (code >= 300 && code < 400);
}

// The error numbers of the classic request object, so that support staff recognise them in logs.
int ErrorNumber(QNetworkReply::NetworkError error, bool timedOut)
{
    // giveUpAfter's abort leaves OperationCanceledError, so a time-out is named by the flag rather
    // than by the error.
    if (timedOut)
        return -2147012894;  // the operation timed out
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return -2147012889;  // the server name could not be resolved
    case QNetworkReply::ConnectionRefusedError:
        return -2147012867;  // cannot connect
    case QNetworkReply::RemoteHostClosedError:
        return -2147012866;  // the connection was terminated
    case QNetworkReply::SslHandshakeFailedError:
        return -2147012721;  // security certificate problem
    // Every other transport failure, including an abort on a full answer, shares the
    // invalid-response number.
    default:
        return InvalidResponse;
    }
}

QString HeaderBlock(const QNetworkReply& reply)
{
    QStringList lines;
    // Keeps the order and any repeated names as received. FailureVerdict's HeaderValue and
    // ReadRateLimitHeaders search this CRLF-joined block line by line.
    for (const auto& [name, value] : reply.rawHeaderPairs())
        lines.append(QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromLatin1(value));
    return lines.join(CrLf);
}

// The decoder of the answer's character set (UTF-8 when it names none).
QStringDecoder BodyDecoder(const QNetworkReply& reply)
{
    QString charset;
    const QString contentType = reply.header(QNetworkRequest::ContentTypeHeader).toString();
    const qsizetype at = contentType.indexOf(QStringLiteral("charset="), 0, Qt::CaseInsensitive);
    if (at >= 0)
        charset = contentType.mid(at + 8).section(u';', 0, 0).remove(u'"').trimmed();
    // A name Qt does not know, or no name at all, gives no encoding, and UTF-8 is used.
    auto encoding = QStringConverter::encodingForName(charset.toLatin1().constData());
    return QStringDecoder(encoding.value_or(QStringConverter::Utf8));
}

// The characters of UTF-8 bytes: every byte but a continuation byte begins one (or stands for one
// that cannot be decoded). Sixteen bytes at a time where the processor can.
qint64 Utf8Characters(QByteArrayView bytes)
{
    qint64 continuation = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= bytes.size(); i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
        // Only a block with a byte whose top bit is set can hold continuation bytes, so pure ASCII
        // blocks skip the comparison. A continuation byte is 10xxxxxx: masked with 0xC0 it equals
        // 0x80, giving one mask bit per such byte. For example "é" (C3 A9) is 2 bytes, 1
        // continuation and 1 character.
        if (_mm_movemask_epi8(b) != 0)
            continuation += std::popcount(unsigned(_mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_and_si128(b, _mm_set1_epi8(char(0xC0))), _mm_set1_epi8(char(0x80))))));
    }
#endif
    // The remaining tail, fewer than 16 bytes (or all of them without SSE2), byte by byte.
    for (; i < bytes.size(); ++i)
        continuation += (bytes[i] & 0xC0) == 0x80;
    return bytes.size() - continuation;
}

constexpr qint64 ReadBufferBytes = qint64(4) << 20;  // the network layer waits while this is unread

// Qt's network layer keeps at most six HTTP/1.1 connections to a host for each manager: a seventh
// request at once would wait for one of them to be free.
constexpr qsizetype ConnectionsPerManager = 6;

qsizetype RequestsUnderWay(const QNetworkAccessManager& manager)
{
    // Replies are children of the manager that made them. Finished replies not yet deleted are
    // found too, but the filter leaves them out.
    const QList<QNetworkReply*> replies = manager.findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    return std::count_if(replies.begin(), replies.end(),
                         [](const QNetworkReply* reply) { return !reply->isFinished(); });
}
}  // namespace

HttpSession::HttpSession(int silenceTimeoutMs, int transferTimeoutMs)
    : m_silenceMs(silenceTimeoutMs), m_transferMs(transferTimeoutMs)
{
    // A process-wide Qt setting: every network manager then follows the system proxy
    // configuration, not only this session's.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

QNetworkAccessManager& HttpSession::managerWithRoom()
{
    // The first manager with fewer than six unfinished replies takes the request. With six running
    // on the only manager, a seventh request creates a second one.
    for (const auto& manager : m_managers) {
        if (RequestsUnderWay(*manager) < ConnectionsPerManager)
            return *manager;
    }
    // Managers are kept for the session's life, so their count grows to the largest number of
    // requests under way at once divided by six, rounded up.
    auto& manager = *m_managers.emplace_back(std::make_unique<QNetworkAccessManager>());
    // The key travels in the request: a redirect goes to the same scheme, host and port or not at all.
    manager.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    return manager;
}

bool HttpSession::waitToStart()
{
    // The wait is read again after each nap, and each nap is at most CancelPollMs, so a set cancel
    // flag ends the wait within one nap.
    for (qint64 wait = m_pacing.waitMs(); wait > 0; wait = m_pacing.waitMs()) {
        if (m_cancelFlag && *m_cancelFlag)
            return false;
        QEventLoop loop;
        QTimer::singleShot(std::min<qint64>(wait, CancelPollMs), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

HttpAnswer HttpSession::Get(const QString& url, const QString& userAgent, const Receiver& receiver)
{
    // A stop during the pacing wait gives an answer with only cancelled set, before any request is
    // sent.
    if (!waitToStart()) {
        HttpAnswer stopped;
        stopped.cancelled = true;
        return stopped;
    }
    QEventLoop loop;
    // Deleted on return: a later deletion would wait for an event loop that a run of thousands of
    // codes never goes back to, and the replies would pile up for the whole run.
    const HttpRequest request(*this, url, userAgent, receiver, [&loop] { loop.quit(); });
    // The constructor may already have concluded and called quit. A quit before exec is lost, and
    // exec would then never return.
    if (!request.finished())
        loop.exec();
    return request.answer();
}

// The caller owns the request and keeps it until done runs. Destroying it earlier aborts the
// reply, and done is never called.
std::unique_ptr<HttpRequest> HttpSession::Start(const QString& url, const QString& userAgent, Receiver receiver,
                                                std::function<void()> done)
{
    return std::make_unique<HttpRequest>(*this, url, userAgent, std::move(receiver), std::move(done));
}

HttpRequest::HttpRequest(HttpSession& session, const QString& url, const QString& userAgent,
                         HttpSession::Receiver receiver, std::function<void()> done)
    : m_session(session), m_url(url), m_receiver(std::move(receiver)), m_done(std::move(done))
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("User-Agent", userAgent.toUtf8());
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("cache-control", "no-cache");
    request.setRawHeader("Referer", "same-Origin");

    session.m_pacing.started();
    // m_reply owns the reply, which is also a child of its manager; RequestsUnderWay counts
    // exactly those children.
    m_reply.reset(session.managerWithRoom().get(request));
    m_reply->setReadBufferSize(ReadBufferBytes);
    // Both connections use the reply as their context, so they end with it. readyRead feeds
    // take(), and finished runs conclude(), which drains what is left.
    QObject::connect(m_reply.get(), &QNetworkReply::finished, m_reply.get(), [this] { conclude(); });
    QObject::connect(m_reply.get(), &QNetworkReply::readyRead, m_reply.get(), [this] { take(); });
    // Two separate watchdogs: m_silence restarts on each header or body chunk, while m_whole runs
    // once from the start. Either one aborts the reply and leaves its reason in m_timedOut.
    giveUpAfter(m_silence, session.m_silenceMs, QStringLiteral("Nothing received for %1 ms").arg(session.m_silenceMs));
    giveUpAfter(m_whole, session.m_transferMs,
                QStringLiteral("Answer not complete within %1 ms").arg(session.m_transferMs));
    // Every part of the answer that arrives, its head included, starts the silence afresh.
    auto heard = [this] { m_silence.start(); };
    QObject::connect(m_reply.get(), &QNetworkReply::metaDataChanged, &m_silence, heard);
    QObject::connect(m_reply.get(), &QNetworkReply::readyRead, &m_silence, heard);
    // Without a cancel flag no poll timer runs.
    if (const bool* cancel = session.m_cancelFlag) {
        QObject::connect(&m_stopPoll, &QTimer::timeout, m_reply.get(), [this, cancel] {
            if (*cancel) {
                m_cancelled = true;
                m_reply->abort();
            }
        });
        m_stopPoll.start(CancelPollMs);
    }
    // If the reply is finished already, conclude runs now; the guard in conclude keeps a later
    // finished signal from running it twice.
    if (m_reply->isFinished())
        conclude();
}

HttpRequest::~HttpRequest()
{
    // Abandoned under way: nobody is told.
    QObject::disconnect(m_reply.get(), nullptr, nullptr, nullptr);
    if (!m_reply->isFinished())
        m_reply->abort();
}

void HttpRequest::giveUpAfter(QTimer& timer, int ms, const QString& reason)
{
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, m_reply.get(), [this, reason] {
        m_timedOut = reason;
        m_reply->abort();
    });
    timer.start(ms);
}

// Each piece of the body as it arrives: counted, and handed on or decoded and kept.
void HttpRequest::take()
{
    if (!m_reply->isOpen())
        return;  // given up (too large, stopped, refused by the file)
    QByteArray bytes = m_reply->readAll();
    // readAll has drained the buffer even when the answer is already too large, so later chunks
    // are read and dropped.
    if (bytes.isEmpty() || m_tooLarge)
        return;
    m_received += bytes.size();
    // Counted in raw bytes before decoding, so the limit holds for any charset. Crossing it aborts
    // once and sets m_tooLarge, which conclude reports as InvalidResponse.
    if (m_received > m_session.m_answerLimit) {
        m_tooLarge = true;
        m_reply->abort();
        return;
    }
    // The decoder is chosen on the first non-empty chunk, once Content-Type is known. It is kept
    // for later chunks so that a character split between chunks still decodes.
    if (!m_decoder.isValid()) {
        m_decoder = BodyDecoder(*m_reply);
        // Bytes go to the receiver untouched only when there is one and the charset is UTF-8. On
        // that path isText is not updated here; KeepAnswer asks the writer's isText instead.
        m_passBytes = m_receiver && QStringConverter::encodingForName(m_decoder.name()) == QStringConverter::Utf8;
    }
    if (m_passBytes) {
        m_answer.characters += Utf8Characters(bytes);
        // A receiver that returns false, such as a writer whose file refused the data, ends the
        // transfer.
        if (!m_receiver(std::move(bytes)))
            m_reply->abort();
        return;
    }
    const QString text = m_decoder.decode(bytes);
    // Once a chunk fails to decode or holds a NUL byte, isText stays false for the whole answer.
    m_answer.isText = m_answer.isText && !m_decoder.hasError() && !bytes.contains('\0');
    m_answer.characters += text.size();
    // Without a receiver the decoded text accumulates in the answer; with one it is passed on
    // again as UTF-8.
    if (!m_receiver)
        m_answer.text += text;
    else if (!m_receiver(text.toUtf8()))
        m_reply->abort();
}

void HttpRequest::conclude()
{
    // conclude can be reached from the constructor and from the finished signal; only the first
    // call counts.
    if (m_finished)
        return;
    // The timers stop first so that none of them aborts during the last take().
    m_silence.stop();
    m_whole.stop();
    m_stopPoll.stop();
    // Drains any bytes that came with finished but without a readyRead of their own.
    take();

    m_answer.cancelled = m_cancelled;
    const QNetworkReply::NetworkError error = m_reply->error();
    // Too large is tested first because its abort looks like a transport error. A cancel fills in
    // neither an error number nor a description, so only the cancelled flag marks it.
    if (m_tooLarge) {
        m_answer.errorNumber = InvalidResponse;
        m_answer.errorDescription = QStringLiteral("answer too large (over %1 MB)").arg(m_session.m_answerLimit >> 20);
    } else if (!m_cancelled && m_timedOut.isEmpty() && !IsTransportError(error)) {
        m_answer.delivered = true;
        m_answer.statusCode = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        m_answer.statusText =
            StatusText(m_answer.statusCode, m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        m_answer.headers = HeaderBlock(*m_reply);
    } else if (!m_cancelled) {
        m_answer.errorNumber = ErrorNumber(error, !m_timedOut.isEmpty());
        QString reason = m_timedOut.isEmpty() ? m_reply->errorString() : m_timedOut;
        // When Qt refuses a redirect with InsecureRedirectError, the reason names the resolved
        // target of the Location header; it is then masked like any other reason.
        if (error == QNetworkReply::InsecureRedirectError)
            reason = QStringLiteral("redirect to another host refused: ")
                     + m_reply->url().resolved(QUrl::fromEncoded(m_reply->rawHeader("Location"))).toString();
        // Qt's error texts hold the whole URL, keys included, some characters decoded.
        m_answer.errorDescription = MaskSecrets(reason, UrlSecretValues(m_url));
    }
    // m_finished is set before m_done runs, so a done callback that asks finished() gets true.
    m_finished = true;
    if (m_done)
        m_done();
}

QString StatusText(int statusCode, const QString& reasonPhrase)
{
    // The server's own phrase wins; the table serves only when it sent none, as HTTP/2 answers
    // carry no reason phrase. An unlisted status gives "", which IsValidAnswer refuses.
    if (!reasonPhrase.isEmpty())
        return reasonPhrase;
    switch (statusCode) {
    case 200:
        return QStringLiteral("OK");
    case 201:
        return QStringLiteral("Created");
    case 202:
        return QStringLiteral("Accepted");
    case 203:
        return QStringLiteral("Non-Authoritative Information");
    case 204:
        return QStringLiteral("No Content");
    case 301:
        return QStringLiteral("Moved Permanently");
    case 302:
        return QStringLiteral("Found");
    case 304:
        return QStringLiteral("Not Modified");
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 402:
        return QStringLiteral("Payment Required");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 422:
        return QStringLiteral("Unprocessable Entity");
    case 429:
        return QStringLiteral("Too Many Requests");
    case 500:
        return QStringLiteral("Internal Server Error");
    case 502:
        return QStringLiteral("Bad Gateway");
    case 503:
        return QStringLiteral("Service Unavailable");
    case 504:
        return QStringLiteral("Gateway Timeout");
    default:
        return QString();
    }
}

bool IsValidAnswer(const QString& answer, const QString& statusText)
{
    // Needs a non-empty answer with no known error text, and a status text of exactly "OK".
    // StatusForJudgement also turns 203 into "OK".
    return !answer.isEmpty() && !HoldsErrorText(answer.toUtf8()) && statusText == QStringLiteral("OK");
}

void ReadRateLimitHeaders(AppState& state, const QString& headers)
{
    // Only the selected source's quota header is read. The first header line containing its name
    // is stored whole, as "Name: value", in the AppState member that the source's record points
    // to.
    const SourceRecord* source = SelectedSource(state);
    if (!source || !source->quota.header)
        return;
    const QString name = QString::fromLatin1(source->quota.header);
    for (const QString& line : headers.split(CrLf)) {
        if (line.contains(name, Qt::CaseInsensitive)) {
            state.*source->quota.remaining = line;
            return;
        }
    }
}

void CountRequest(AppState& state, std::optional<Source> source)
{
    // Requests made while the form loads are not counted.
    if (state.bFormLoad)
        return;
    // A source passed in wins over the selected one. A record with no used counter leaves the
    // counts as they are.
    if (const SourceRecord* record = source ? &RecordOf(*source) : SelectedSource(state); record && record->quota.used)
        ++(state.*record->quota.used);
}

namespace {
// A cached answer of Market Data (203) carries the same data as a fresh one.
QString StatusForJudgement(const HttpAnswer& reply)
{
    return reply.statusCode == 203 ? QStringLiteral("OK") : reply.statusText;
}

}  // namespace

bool KeepAnswer(AppState& state, const HttpAnswer& reply, AnswerWriter* writer, QString& answer, ErrorScope& err,
                std::optional<Source> countFor)
{
    err.step(50);
    ReadRateLimitHeaders(state, reply.headers);
    err.step(60);
    // A non-text answer is replaced by a short message giving its character count, and is never
    // kept.
    if (!reply.isText || (writer && !writer->isText())) {
        answer = QStringLiteral("Error: the answer is not text (%1 characters)").arg(reply.characters);
        return false;
    }
    // Without a writer the whole text is in reply.text and is judged here. The request is counted
    // only when the answer is valid.
    if (!writer) {
        answer = reply.text;
        if (!IsValidAnswer(answer, StatusForJudgement(reply)))
            return false;
        CountRequest(state, countFor);
        return true;
    }
    // With a writer the body is already in the file and the writer judges it. The answer shown is
    // its refusal, or the head it kept when it gives none.
    if (!writer->valid(StatusForJudgement(reply))) {
        const QString refusal = writer->refusal();
        answer = refusal.isEmpty() ? writer->head() : QStringLiteral("Error: ") + refusal;
        return false;
    }
    CountRequest(state, countFor);
    err.step(70);
    return true;
}

bool ReceiveAnswer(AppState& state, HttpSession& session, const QString& url, AnswerWriter& writer, HttpAnswer& reply,
                   ErrorScope& err)
{
    // Each chunk goes to the writer as it arrives; a false return from add aborts the request.
    reply = session.Get(url, state.sUserAgent, [&writer](QByteArray utf8) { return writer.add(std::move(utf8)); });
    return FinishAnswer(state, writer, reply, err);
}

bool FinishAnswer(AppState& state, AnswerWriter& writer, const HttpAnswer& reply, ErrorScope& err)
{
    // A cancelled download is not finished off; GetHist then returns false on the cancel.
    if (!reply.cancelled)
        writer.finish();
    if (!writer.failed())
        return true;
    writer.discard();
    err.step(70);  // the step that writes to the download file
    // A writer failure is reported as a device error, with keys masked out of the file's error
    // text.
    return err.fail(AppError::DeviceIO(MaskKeys(state, writer.fileError())));
}

bool GetHist(AppState& state, HttpSession& session, const QString& url, QFile* file, const QString& tag,
             QString& answer, std::optional<Source> countFor)
{
    ErrorScope err(QStringLiteral("DownloadBas.GetHist"));
    QString request = url;
    // Every space in the URL is removed, wherever it stands, before the request is sent.
    request.remove(u' ');
    err.step(30);
    HttpAnswer reply;
    std::optional<AnswerWriter> writer;
    // Without a file the answer is kept as text in the reply; with one it streams to an
    // AnswerWriter built on the file and the tag.
    if (!file)
        reply = session.Get(request, state.sUserAgent);
    else if (!ReceiveAnswer(state, session, request, writer.emplace(state, *file, tag), reply, err))
        return false;
    // A cancel returns false without an error, unlike a transport failure, which goes through
    // err.fail.
    if (reply.cancelled)
        return false;
    if (!reply.delivered)
        return err.fail(AppError(reply.errorNumber, MaskKeys(state, reply.errorDescription)));
    const bool kept = KeepAnswer(state, reply, writer ? &*writer : nullptr, answer, err, countFor);
    // A refused answer's content already written to the file is discarded.
    if (writer && !kept)
        writer->discard();
    return kept;
}
