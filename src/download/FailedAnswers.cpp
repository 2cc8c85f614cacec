#include "download/FailedAnswers.h"

#include "download/HttpFetch.h"
#include "messages/Dialogs.h"
#include "state/AppState.h"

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
}  // namespace

QString AnswerToMessage(const AppState& state, const QString& answer)
{
    const QString noData = state.text(61);
    const QString oneYearOnly = state.text(191) + CrLf + state.text(192);
    if (ContainsAny(answer, {QStringLiteral("Free/Trial")}))
        return oneYearOnly;
    if (ContainsAny(answer, {QStringLiteral("no_data")}))
        return noData;
    if (ContainsAny(answer, {QStringLiteral("currently overloaded")}))
        return state.text(173) + CrLf + state.text(190);
    if (ContainsAny(answer, {QStringLiteral("Bad parameters"), QStringLiteral("Error: Ticker"),
                             QStringLiteral("no_valid_symbols_provided"), QStringLiteral("data\":[]")}))
        return noData;
    if (ContainsAny(answer, {QStringLiteral("pagination")}))
        return oneYearOnly;
    if (ContainsAny(answer, {QStringLiteral("function_access_restricted")}))
        return state.text(205);
    if (ContainsAny(answer, {QStringLiteral("API rate limit is")}))
        return state.text(172);
    if (ContainsAny(answer, {QStringLiteral("premium endpoint")}))
        return state.text(59);
    if (ContainsAny(answer, {QStringLiteral("Information:")}))
        return noData;
    if (ContainsAny(answer, {QStringLiteral("Invalid API call")}))
        return state.text(234);
    return answer;
}

void RecordFailedCode(AppState& state, const QString& tag, const QString& answer)
{
    // An answer may echo the request; keys never reach the log or a box.
    const QString masked = MaskKeys(state, answer);
    state.sMissingQuotes += CrLf + tag.section(u',', 1, 1) + u',' + tag.section(u',', 0, 0);
    const QString message = AnswerToMessage(state, masked);
    QString flat = masked;
    flat.replace(CrLf, QStringLiteral(" "));
    flat.replace(QStringLiteral(","), QStringLiteral(", "));
    state.sMissingQuotes += flat;

    if (state.bNoDataDontAsk || !state.bShowNoQuotes)
        return;
    int defaultBtn = 0;
    const MsgBoxResult result =
        MsgCstm(message, QStringLiteral("No Data"), 2, defaultBtn, true, {QStringLiteral("OK")});
    state.bNoDataDontAsk = result.dontAsk;
}
