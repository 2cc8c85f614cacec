#include "download/CodeDownload.h"

#include "download/AheadRequests.h"
#include "download/AnswerWriter.h"
#include "download/FailedAnswers.h"
#include "download/HttpFetch.h"
#include "messages/ErrorScope.h"
#include "messages/RunView.h"
#include "messages/SecretMasking.h"
#include "messages/WaitWithMessages.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QFile>

#include <optional>
#include <utility>

namespace {
constexpr int SecondMs = 1000;

// Waits `ms`, counting the seconds down in the activity line. False when Stop was pressed.
bool Pause(AppState& state, RunView& view, const QString& tag, int ms)
{
    for (int left = ms; left > 0 && !state.bStop; left -= SecondMs) {
        const int seconds = (left + SecondMs - 1) / SecondMs;
        view.SetActivity(tag + QStringLiteral("  -  ") + state.text(TextId::TimeToWait) + QString::number(seconds)
                         + state.text(TextId::Seconds));
        WaitWithMessages(qMin(left, SecondMs), [&state] { return state.bStop; });
    }
    return !state.bStop;
}

// How long to wait before asking again; -1 when the code is not to be asked again.
int WaitBeforeAsking(const Judgement& judgement, const Pacing& pacing, int& retries, int& minuteWaits)
{
    if (judgement.verdict == Verdict::Retry && retries < pacing.retries) {
        const int growing = pacing.firstRetryMs << retries++;
        return judgement.waitMs > 0 ? judgement.waitMs : growing;
    }
    if (judgement.verdict == Verdict::WaitMinute && minuteWaits < pacing.minuteWaits) {
        ++minuteWaits;
        return judgement.waitMs;
    }
    return -1;
}

// Appends the answer held in a part file to the download file. False when the download file
// refused it; what went in of it is cut again.
bool AppendPart(QFile& part, QFile& file, QString& error)
{
    const qint64 start = file.size();
    part.seek(0);
    while (!part.atEnd()) {
        const QByteArray bytes = part.read(AnswerWriter::PieceBytes);
        const bool read = !bytes.isEmpty() || part.error() == QFileDevice::NoError;
        if (!read || file.write(bytes) != bytes.size()) {
            error = read ? file.errorString() : part.errorString();
            file.resize(start);
            file.seek(start);
            return false;
        }
    }
    return true;
}
}  // namespace

std::optional<CodeAnswer> AfterFailure(AppState& state, RunView& view, const HttpAnswer& reply, QString answer,
                                       const Pacing& pacing, Attempts& attempts, const QStringList& tags,
                                       ErrorScope& err)
{
    CodeAnswer result;
    result.waitedMinute = attempts.waitedMinute;
    if (reply.cancelled) {
        result.stopped = true;
        return result;
    }
    if (!reply.delivered)
        answer = MaskKeys(state, reply.errorDescription);
    const Judgement judgement = JudgeFailure(reply, answer, pacing);
    int waitMs = WaitBeforeAsking(judgement, pacing, attempts.retries, attempts.minuteWaits);
    const bool waitedSince = std::exchange(attempts.waitedSince, false);
    if (judgement.verdict == Verdict::WaitMinute && waitMs > 0) {
        // Asked before the other connections waited out a per-minute limit: that wait was its too.
        if (waitedSince)
            waitMs = 0;
        else
            attempts.waitedMinute = result.waitedMinute = true;
    }
    if (waitMs >= 0 && Pause(state, view, tags.first(), waitMs))
        return std::nullopt;
    if (state.bStop && waitMs >= 0) {
        result.stopped = true;  // stopped while waiting: the codes were not given up on
        return result;
    }
    if (!reply.delivered)
        err.fail(AppError(reply.errorNumber, answer));
    else if (answer.trimmed().isEmpty())
        answer = QStringLiteral("empty answer (%1 %2)").arg(reply.statusCode).arg(reply.statusText);
    for (const QString& tag : tags)
        RecordFailedCode(state, tag, answer);
    result.reason = state.outcome.missing.last().reason;
    if (!judgement.resetsAt.isEmpty())
        result.reason += QStringLiteral(" (until ") + judgement.resetsAt + u')';
    // A rate limit still there after all the waits this request was given would cost every request
    // after it the same waits in vain.
    result.stopAsking = judgement.verdict == Verdict::StopProvider || judgement.rateLimit;
    result.connectionFailure = ConnectionFailure(reply);
    return result;
}

CodeAnswer DownloadCode(AppState& state, RunView& view, HttpSession& session, const QString& url, QFile& file,
                        const QString& tag, const Pacing& pacing, AskedAhead* ahead)
{
    ErrorScope err(QStringLiteral("DownloadBas.GetHist"));
    QString request = url;
    request.remove(u' ');
    Attempts attempts;
    for (;;) {
        err.step(30);
        // An answer that went on into its part file is finished there and appended below; one held
        // in memory goes into the download file now, as if it were arriving.
        AskedAhead* const inPart = ahead && ahead->writer ? ahead : nullptr;
        std::optional<AnswerWriter> own;
        AnswerWriter& writer = inPart ? *inPart->writer : own.emplace(state, file, tag);
        HttpAnswer reply;
        if (ahead) {
            reply = ahead->request->answer();
            if (!inPart)
                writer.add(std::exchange(ahead->held, QByteArray()));
        }
        const bool received = ahead ? FinishAnswer(state, writer, reply, err)
                                    : ReceiveAnswer(state, session, request, writer, reply, err);
        CodeAnswer result;
        result.waitedMinute = attempts.waitedMinute;
        if (!received) {
            result.fileError = true;
            // The writer's own record: cutting the answer from the file again cleared the file's.
            result.reason = QStringLiteral("the download file cannot be written: ") + writer.fileError();
            return result;
        }
        QString answer;
        if (!reply.cancelled && reply.delivered && KeepAnswer(state, reply, &writer, answer, err)) {
            QString refused;
            if (inPart && !AppendPart(inPart->part, file, refused)) {
                err.step(70);  // the step that writes to the download file
                err.fail(AppError::DeviceIO(MaskKeys(state, refused)));
                result.fileError = true;
                result.reason = QStringLiteral("the download file cannot be written: ") + refused;
                return result;
            }
            result.written = true;
            return result;
        }
        writer.discard();
        attempts.waitedSince = ahead && ahead->waitedSince;
        ahead = nullptr;  // asked again at its turn, straight into the download file
        if (std::optional<CodeAnswer> end =
                AfterFailure(state, view, reply, answer, pacing, attempts, QStringList{tag}, err))
            return *end;
    }
}
