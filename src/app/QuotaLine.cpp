#include "app/QuotaLine.h"

#include "errorlog/ErrorHandler.h"
#include "state/AppState.h"

std::optional<QString> QuotaLine(const AppState& s)
{
    // "(Used: ", the counter after its sign blank, "x this session)"
    const auto used = [&](int counter) { return s.sMsgUsed + SignPosition(counter) + s.sXtoday; };
    if (s.bMktData)
        return s.sMsgRemaining + s.sMktDataRateLimitRemaining + u')';
    if (s.bTiingo)
        return used(s.iTiingoCounter);
    if (s.bMktStack)
        return s.sMsgRemaining + s.sMktStackRemaining + u')';
    if (s.bAV)
        return used(s.iAlphaVantageCounter);
    if (s.bEodHd)
        return used(s.iEodHdUsed);
    if (s.bMktWatch)
        return QString();
    return std::nullopt;
}
