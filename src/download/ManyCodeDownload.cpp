/*
 * Asks a source for many codes in one request and splits the answer into one section per code.
 * DownloadManyCodes repeats the GET until a ticker answer arrives or AfterFailure ends the
 * attempt. WriteSection then takes each code's section from the returned TickerSections and
 * appends it through an AnswerWriter, as a one-code answer would be appended.
 */
#include "download/ManyCodeDownload.h"

#include "download/AnswerWriter.h"
#include "download/FailedAnswers.h"
#include "download/HttpFetch.h"
#include "messages/ErrorScope.h"
#include "state/AppState.h"

ManyCodesAnswer DownloadManyCodes(AppState& state, RunView& view, HttpSession& session, const QString& url,
                                  const QStringList& tags, const Pacing& pacing)
{
    ErrorScope err(QStringLiteral("DownloadBas.GetHist"));
    Attempts attempts;
    // Each pass is one request. Attempts carries over between passes, so AfterFailure can count
    // retries and per-minute waits until it returns an end.
    for (;;) {
        err.step(30);
        const HttpAnswer reply = session.Get(url, state.sUserAgent);
        QString answer;
        if (reply.delivered && !reply.cancelled) {
            ReadRateLimitHeaders(state, reply.headers);
            if (!reply.isText) {
                answer = QStringLiteral("Error: the answer is not text (%1 characters)").arg(reply.characters);
            } else if (TickerSections sections(reply.text.toUtf8());
                       sections.understood() && IsValidAnswer(reply.text, reply.statusText)) {
                CountRequest(state);
                ManyCodesAnswer taken{{}, std::move(sections)};
                taken.request.waitedMinute = attempts.waitedMinute;
                return taken;
            } else {
                answer = reply.text;
            }
        }
        if (std::optional<CodeAnswer> end = AfterFailure(state, view, reply, answer, pacing, attempts, tags, err))
            return {*end, std::nullopt};
    }
}

CodeAnswer WriteSection(AppState& state, QFile& file, const QString& tag, const TickerSections& sections)
{
    CodeAnswer result;
    const QByteArray section = sections.of(tag.section(u',', 1));
    if (section.isEmpty()) {
        RecordNotInAnswer(state, tag);
        return result;
    }
    ErrorScope err(QStringLiteral("DownloadBas.GetHist"));
    AnswerWriter writer(state, file, tag);
    writer.add(section);
    // A default HttpAnswer has cancelled false, so FinishAnswer finishes the writer. A false
    // return means the file refused the section and the record is already removed.
    if (!FinishAnswer(state, writer, HttpAnswer(), err)) {
        result.fileError = true;
        result.reason = QStringLiteral("the download file cannot be written: ") + writer.fileError();
        return result;
    }
    result.written = writer.valid(QStringLiteral("OK"));
    if (!result.written) {
        const QString refusal = writer.refusal();
        RecordFailedCode(state, tag, refusal.isEmpty() ? writer.head() : QStringLiteral("Error: ") + refusal);
        writer.discard();
    }
    return result;
}
