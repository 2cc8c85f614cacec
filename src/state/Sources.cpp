#include "state/Sources.h"

#include "state/AppState.h"

#include <algorithm>

namespace {
constexpr std::array<SourceRecord, SourceCount> Records{{
    {.source = Source::Tiingo,
     .name = "Tiingo",
     .settingsName = "Tiingo",
     .commandLineName = "tiingo",
     .acceptedOnCommandLine = true,
     .apiKey = &AppState::sTiingoAPIkey,
     .quota = {.used = &AppState::iTiingoCounter},
     // Tiingo counts requests an hour and a day (50 and 1,000 free), not how many are open at once:
     // several at once spend the same quota sooner, never more of it.
     .freePlan = {.maximum = 8, .usual = 4},
     .paidPlan = {.maximum = 8, .usual = 8}},
    {.source = Source::AlphaVantage,
     .name = "Alpha Vantage",
     .settingsName = "AlphaV",
     .commandLineName = "av",
     .acceptedOnCommandLine = true,
     .apiKey = &AppState::sAvAPIkey,
     .quota = {.used = &AppState::iAlphaVantageCounter},
     // The free plan allows 25 requests a day and only a few a minute: a second request in flight
     // would only meet the per-minute limit. Premium plans allow 75 a minute and more, each its
     // own number: the user's "Alpha Vantage Rate Limit" tells it, and the run keeps to it.
     .freePlan = {.maximum = 1, .usual = 1},
     .paidPlan = {.maximum = 8, .usual = 4, .perMinuteSetting = &AppState::iAlphaVantageRateLimit}},
    {.source = Source::MarketData,
     .name = "Market Data",
     .settingsName = "MarketData",
     .commandLineName = "mktdata",
     .acceptedOnCommandLine = true,
     .apiKey = &AppState::sMktDataAPIkey,
     // Market Data keeps the blank behind the colon.
     .quota = {.header = "x-api-ratelimit-remaining", .remaining = &AppState::sMktDataRateLimitRemaining},
     // Market Data counts credits a day (100 free) and takes up to 50 requests at once on every plan.
     .freePlan = {.maximum = 8, .usual = 4},
     .paidPlan = {.maximum = 8, .usual = 8}},
    {.source = Source::MarketStack,
     .name = "Marketstack",
     .settingsName = "MarketStack",
     .commandLineName = "mktstack",
     .acceptedOnCommandLine = true,
     .apiKey = &AppState::sMktStackAPIkey,
     .quota = {.header = "x-quota-remaining", .remaining = &AppState::sMktStackRemaining, .trimmed = true},
     // Marketstack counts requests a month and tells of no limit on requests at once.
     .freePlan = {.maximum = 8, .usual = 4},
     .paidPlan = {.maximum = 8, .usual = 8}},
    // EODHD is understood on the command line, but a command line naming it is not valid.
    {.source = Source::EodHd,
     .name = "EODHD",
     .settingsName = "EodHd",
     .commandLineName = "eodhd",
     .acceptedOnCommandLine = false,
     .apiKey = &AppState::sEodHdAPIkey,
     .quota = {.used = &AppState::iEodHdUsed},
     // EODHD counts calls a day (20 free) and allows 1,000 a minute on every plan.
     .freePlan = {.maximum = 8, .usual = 4, .perMinute = 1000},
     .paidPlan = {.maximum = 8, .usual = 8, .perMinute = 1000}},
    {.source = Source::MarketWatch,
     .name = "MarketWatch",
     .settingsName = nullptr,
     .commandLineName = "mktwatch",
     .acceptedOnCommandLine = false,
     .apiKey = nullptr,
     .quota = {},
     // Nothing is ever asked of MarketWatch.
     .freePlan = {},
     .paidPlan = {}},
}};

static_assert(KeyedBySource(Records), "one record per source, in the order of Source");

// The credits left come from a named header, and no plan allows more at once than the setting.
constexpr bool Consistent(const SourceRecord& record)
{
    const auto within = [](PlanLimits plan) {
        return MinRequestsAtOnce <= plan.usual && plan.usual <= plan.maximum && plan.maximum <= MaxRequestsAtOnce;
    };
    return !record.quota.header == !record.quota.remaining && within(record.freePlan) && within(record.paidPlan);
}
static_assert(std::ranges::all_of(Records, Consistent), "a source record that contradicts itself");

std::optional<Source> Named(const char* SourceRecord::*field, QStringView name)
{
    const auto found = std::ranges::find_if(
        Records, [&](const SourceRecord& record) { return record.*field && name == QLatin1String(record.*field); });
    return found == Records.end() ? std::nullopt : std::optional<Source>(found->source);
}
}  // namespace

std::span<const SourceRecord, SourceCount> Sources()
{
    return Records;
}

const SourceRecord& RecordOf(Source source)
{
    return Records[static_cast<std::size_t>(source)];
}

const SourceRecord* SelectedSource(const AppState& state)
{
    return state.source ? &RecordOf(*state.source) : nullptr;
}

std::optional<Source> SourceFromSettingsName(QStringView name)
{
    return Named(&SourceRecord::settingsName, name);
}

std::optional<Source> SourceFromCommandLineName(QStringView name)
{
    return Named(&SourceRecord::commandLineName, name);
}

bool ChosenOnlyOnCommandLine(const SourceRecord& record)
{
    return record.settingsName == nullptr;
}

bool OnPaidPlan(const AppState& state, Source source)
{
    return source == Source::AlphaVantage && state.bAlphaVpaid;
}

int RequestsAtOnce(int asked, const SourceRecord& source, bool paidPlan)
{
    const PlanLimits& plan = paidPlan ? source.paidPlan : source.freePlan;
    return std::clamp(asked, MinRequestsAtOnce, plan.maximum);
}

int RequestsAtOnceOfRun(const AppState& state)
{
    const SourceRecord* source = SelectedSource(state);
    if (!source)
        return MinRequestsAtOnce;
    return RequestsAtOnce(state.iRequestsAtOnceSetting, *source, OnPaidPlan(state, source->source));
}

int RequestsPerMinuteOfRun(const AppState& state)
{
    const SourceRecord* source = SelectedSource(state);
    if (!source)
        return 0;
    const PlanLimits& plan = OnPaidPlan(state, source->source) ? source->paidPlan : source->freePlan;
    return std::max(0, plan.perMinuteSetting ? state.*plan.perMinuteSetting : plan.perMinute);
}

bool AnyApiKey(const AppState& state)
{
    return std::ranges::any_of(
        Records, [&](const SourceRecord& record) { return record.apiKey && !(state.*record.apiKey).isEmpty(); });
}
