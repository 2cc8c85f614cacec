#include "download/FailedAnswers.h"

#include "convert/AnswerShape.h"
#include "download/HttpFetch.h"
#include "messages/SecretMasking.h"
#include "messages/ShownText.h"
#include "state/AppState.h"
#include "state/RunOutcome.h"
#include "texts/TextIds.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <initializer_list>

namespace {
const QString CrLf = QStringLiteral("\r\n");

bool ContainsAny(const QString& answer, std::initializer_list<QString> texts)
{
    for (const QString& text : texts) {
        if (answer.contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// An answer that says nothing beyond "no quotes": "[]" (Tiingo, a range without sessions), EODHD's
// "NA" fields, or the source's header alone.
bool EmptyAnswer(const AppState& state, const QString& answer)
{
    const QString trimmed = answer.trimmed();
    return trimmed == QStringLiteral("[]") || answer.contains(QStringLiteral(",NA,"))
           || (!trimmed.startsWith(u'{') && HeaderAlone(trimmed, state));
}

// The title of a web page (a maintenance or error page), or its first heading when it has no
// title; empty for other answers.
QString PageTitle(const QString& answer)
{
    static const QRegularExpression title(QStringLiteral("<(title|h1)[^>]*>\\s*([^<]*?)\\s*</\\1>"),
                                          QRegularExpression::CaseInsensitiveOption);
    return title.match(answer).captured(2);
}

// The readable text of a provider's JSON notice, which may be spread over several lines:
// {"detail": ...} (Tiingo), {"Error Message": ...}, {"Information": ...} or {"Note": ...} (Alpha
// Vantage), {"errmsg": ...} (Market Data), {"error": {"message": ...}} (Marketstack); empty for
// any other answer.
QString NoticeText(const QString& answer)
{
    if (!answer.trimmed().startsWith(u'{'))
        return QString();
    const QJsonObject notice = QJsonDocument::fromJson(answer.toUtf8()).object();
    for (const char* member : {"Error Message", "Information", "Note", "detail", "errmsg", "message", "error"}) {
        const QJsonValue value = notice.value(QLatin1String(member));
        if (value.isString())
            return value.toString();
        if (value.isObject() && value.toObject().value(QStringLiteral("message")).isString())
            return value.toObject().value(QStringLiteral("message")).toString();
    }
    return QString();
}

// A code of the tag "name,code" with its line in the "no quotes" log and its reason.
void RecordTagged(AppState& state, const QString& tag, const QString& logText, const QString& reason,
                  CodeOutcome outcome)
{
    // Both come from a server's answer more often than not, and are shown and logged as lines.
    RecordMissingCode(state, MissingTag(tag, ShownLine(reason), outcome), ShownLine(logText));
}
}  // namespace

QString AnswerToMessage(const AppState& state, const QString& answer)
{
    const QString noData = state.text(TextId::NoDataForTicker);
    const QString oneYearOnly = state.text(TextId::OneYearOnly) + CrLf + state.text(TextId::OneYearOnlyEnd);
    if (ContainsAny(answer, {QStringLiteral("Free/Trial")}))
        return oneYearOnly;
    if (ContainsAny(answer, {QStringLiteral("no_data")}))
        return noData;
    if (ContainsAny(answer, {QStringLiteral("currently overloaded")}))
        return state.text(TextId::EndpointOverloaded) + CrLf + state.text(TextId::TryAgainLater);
    if (ContainsAny(answer, {QStringLiteral("Bad parameters"), QStringLiteral("Error: Ticker"),
                             QStringLiteral("no_valid_symbols_provided"), QStringLiteral("data\":[]")}))
        return noData;
    if (ContainsAny(answer, {QStringLiteral("pagination")}))
        return oneYearOnly;
    if (ContainsAny(answer, {QStringLiteral("function_access_restricted")}))
        return state.text(TextId::PlanLacksFunction);
    if (ContainsAny(answer, {QStringLiteral("API rate limit is")}))
        return state.text(TextId::RateLimitReached);
    if (ContainsAny(answer, {QStringLiteral("premium endpoint")}))
        return state.text(TextId::NoPremiumAccount);
    if (ContainsAny(answer, {QStringLiteral("Information:")}))
        return noData;
    if (ContainsAny(answer, {QStringLiteral("Invalid API call")}))
        return state.text(TextId::InvalidApiCall);
    if (EmptyAnswer(state, answer))
        return noData;
    if (const QString title = PageTitle(answer); !title.isEmpty())
        return title;
    if (const QString notice = NoticeText(answer); !notice.isEmpty())
        return notice;
    return answer;
}

void RecordFailedCode(AppState& state, const QString& tag, const QString& answer)
{
    // An answer may echo the request; keys never reach the log or a box.
    const QString masked = MaskKeys(state, answer);
    // One line per code, whatever line ends the answer came with.
    QString flat = masked;
    flat.replace(CrLf, QStringLiteral(" "));
    flat.replace(u'\n', u' ');
    flat.replace(u'\r', u' ');
    flat.replace(QStringLiteral(","), QStringLiteral(", "));
    const QString message = AnswerToMessage(state, masked);
    // The source saying it has nothing for these dates is an answer, not a failure: asking again
    // would bring the same.
    const CodeOutcome outcome =
        message == state.text(TextId::NoDataForTicker) ? CodeOutcome::NoQuotes : CodeOutcome::Failed;
    RecordTagged(state, tag, flat, ReasonLine(message), outcome);
}

void RecordNotAsked(AppState& state, const QString& tag, const QString& reason)
{
    RecordTagged(state, tag, QStringLiteral(" not asked: ") + reason, QStringLiteral("not asked: ") + reason,
                 CodeOutcome::NotAsked);
}

void RecordNotInAnswer(AppState& state, const QString& tag)
{
    // The source answered and has nothing of it, as for an unknown ticker asked alone.
    const QString reason = QStringLiteral("no quotes: not in the source's answer");
    RecordTagged(state, tag, u' ' + reason, reason, CodeOutcome::NoQuotes);
}

void RecordNotSaved(AppState& state, const QString& tag)
{
    const QString reason = QStringLiteral("downloaded, not saved: the user chose not to keep it");
    RecordTagged(state, tag, u' ' + reason, reason, CodeOutcome::NotSaved);
}

QString ReasonLine(const QString& message)
{
    constexpr qsizetype Longest = 160;
    QString line = message.section(u'\n', 0, 0).trimmed();
    if (line.isEmpty())
        line = message.simplified();
    return line.size() > Longest ? line.left(Longest - 3) + QStringLiteral("...") : line;
}
