#include "state/RunOutcome.h"

#include "state/AppState.h"

void RecordMissingCode(AppState& state, const MissingCode& code, const QString& logText)
{
    state.sMissingQuotes += QStringLiteral("\r\n") + code.code + u',' + code.name + logText;
    state.outcome.missing.append(code);
}
