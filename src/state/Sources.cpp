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
     .quota = {.used = &AppState::iTiingoCounter}},
    {.source = Source::AlphaVantage,
     .name = "Alpha Vantage",
     .settingsName = "AlphaV",
     .commandLineName = "av",
     .acceptedOnCommandLine = true,
     .apiKey = &AppState::sAvAPIkey,
     .quota = {.used = &AppState::iAlphaVantageCounter}},
    {.source = Source::MarketData,
     .name = "Market Data",
     .settingsName = "MarketData",
     .commandLineName = "mktdata",
     .acceptedOnCommandLine = true,
     .apiKey = &AppState::sMktDataAPIkey,
     // Market Data keeps the blank behind the colon.
     .quota = {.header = "x-api-ratelimit-remaining", .remaining = &AppState::sMktDataRateLimitRemaining}},
    {.source = Source::MarketStack,
     .name = "Marketstack",
     .settingsName = "MarketStack",
     .commandLineName = "mktstack",
     .acceptedOnCommandLine = true,
     .apiKey = &AppState::sMktStackAPIkey,
     .quota = {.header = "x-quota-remaining", .remaining = &AppState::sMktStackRemaining, .trimmed = true}},
    // EODHD is understood on the command line, but a command line naming it is not valid.
    {.source = Source::EodHd,
     .name = "EODHD",
     .settingsName = "EodHd",
     .commandLineName = "eodhd",
     .acceptedOnCommandLine = false,
     .apiKey = &AppState::sEodHdAPIkey,
     .quota = {.used = &AppState::iEodHdUsed}},
    {.source = Source::MarketWatch,
     .name = "MarketWatch",
     .settingsName = nullptr,
     .commandLineName = "mktwatch",
     .acceptedOnCommandLine = false,
     .apiKey = nullptr,
     .quota = {}},
}};

static_assert(KeyedBySource(Records), "one record per source, in the order of Source");

// The credits left come from a named header.
constexpr bool Consistent(const SourceRecord& record)
{
    return !record.quota.header == !record.quota.remaining;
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

bool AnyApiKey(const AppState& state)
{
    return std::ranges::any_of(
        Records, [&](const SourceRecord& record) { return record.apiKey && !(state.*record.apiKey).isEmpty(); });
}
