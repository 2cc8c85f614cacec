/*
 * Records codes whose quotes were not written, both in the "no quotes" log text and in the run's
 * outcome list.
 */
#include "state/RunOutcome.h"

#include "state/AppState.h"

void RecordMissingCode(AppState& state, const MissingCode& code, const QString& logText)
{
    state.sMissingQuotes += QStringLiteral("\r\n") + code.code + u',' + code.name + logText;
    state.outcome.missing.append(code);
}

MissingCode MissingTag(const QString& tag, const QString& reason, CodeOutcome outcome)
{
    // The tag "McDonald,MCD" gives code "MCD" and name "McDonald", the reverse of the tag's order.
    return {tag.section(u',', 1, 1), tag.section(u',', 0, 0), reason, outcome};
}
