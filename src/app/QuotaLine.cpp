#include "app/QuotaLine.h"

#include "errorlog/ErrorHandler.h"
#include "state/AppState.h"
#include "state/Sources.h"
#include "texts/TextIds.h"

std::optional<QString> QuotaLine(const AppState& s)
{
    const SourceRecord* source = SelectedSource(s);
    if (!source)
        return std::nullopt;
    const SourceQuota& quota = source->quota;
    if (quota.remaining)
        return s.text(TextId::QuotaRemaining) + s.*quota.remaining + u')';
    // "(Used: ", the counter after its sign blank, "x this session)"
    if (quota.used)
        return s.text(TextId::QuotaUsed) + SignPosition(s.*quota.used) + s.text(TextId::ThisSession);
    return QString();  // MarketWatch tells no quota
}
