#include "download/CodeDownload.h"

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
}  // namespace

CodeAnswer DownloadCode(AppState& state, RunView& view, HttpSession& session, const QString& url, QFile& file,
                        const QString& tag, const Pacing& pacing)
{
    ErrorScope err(QStringLiteral("DownloadBas.GetHist"));
    QString request = url;
    request.remove(u' ');
    int retries = 0;
    int minuteWaits = 0;
    for (;;) {
        err.step(30);
        AnswerWriter writer(state, file, tag);
        HttpAnswer reply;
        CodeAnswer result;
        if (!ReceiveAnswer(state, session, request, writer, reply, err)) {
            result.fileError = true;
            // The writer's own record: cutting the answer from the file again cleared the file's.
            result.reason = QStringLiteral("the download file cannot be written: ") + writer.fileError();
            return result;
        }
        QString answer;
        if (!reply.cancelled && reply.delivered && KeepAnswer(state, reply, &writer, answer, err)) {
            result.written = true;
            return result;
        }
        writer.discard();
        if (reply.cancelled) {
            result.stopped = true;
            return result;
        }
        if (!reply.delivered)
            answer = MaskKeys(state, reply.errorDescription);
        const Judgement judgement = JudgeFailure(reply, answer, pacing);
        const int waitMs = WaitBeforeAsking(judgement, pacing, retries, minuteWaits);
        if (waitMs >= 0 && Pause(state, view, tag, waitMs))
            continue;
        if (state.bStop && waitMs >= 0) {
            result.stopped = true;  // stopped while waiting: the code was not given up on
            return result;
        }
        if (!reply.delivered)
            err.fail(AppError(reply.errorNumber, answer));
        else if (answer.trimmed().isEmpty())
            answer = QStringLiteral("empty answer (%1 %2)").arg(reply.statusCode).arg(reply.statusText);
        RecordFailedCode(state, tag, answer);
        result.reason = state.outcome.missing.last().reason;
        if (!judgement.resetsAt.isEmpty())
            result.reason += QStringLiteral(" (until ") + judgement.resetsAt + u')';
        // A rate limit still there after all the waits this code was given would cost every code
        // after it the same waits in vain.
        result.stopAsking = judgement.verdict == Verdict::StopProvider || judgement.rateLimit;
        result.connectionFailure = ConnectionFailure(reply);
        return result;
    }
}
