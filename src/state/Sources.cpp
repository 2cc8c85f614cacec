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
     .keySetting = "Tiingo API key",
     .quota = {.used = &AppState::iTiingoCounter},
     .urlTemplate = &AppState::sTiingoUrl,
     .urls = &AppState::aTiingoUrls},
    {.source = Source::AlphaVantage,
     .name = "Alpha Vantage",
     .settingsName = "AlphaV",
     .commandLineName = "av",
     .acceptedOnCommandLine = true,
     .apiKey = &AppState::sAvAPIkey,
     .keySetting = "Alpha Vantage API Key",
     .quota = {.used = &AppState::iAlphaVantageCounter},
     .urlTemplate = &AppState::sAvUrl,
     .urls = &AppState::aAvUrls},
    {.source = Source::MarketData,
     .name = "Market Data",
     .settingsName = "MarketData",
     .commandLineName = "mktdata",
     .acceptedOnCommandLine = true,
     .apiKey = &AppState::sMktDataAPIkey,
     .keySetting = "Market Data API key",
     // Market Data keeps the blank behind the colon.
     .quota = {.header = "x-api-ratelimit-remaining", .remaining = &AppState::sMktDataRateLimitRemaining},
     .urlTemplate = &AppState::sMktDataUrl,
     .urls = &AppState::aMktDataUrls},
    {.source = Source::MarketStack,
     .name = "Marketstack",
     .settingsName = "MarketStack",
     .commandLineName = "mktstack",
     .acceptedOnCommandLine = true,
     .apiKey = &AppState::sMktStackAPIkey,
     .keySetting = "Market Stack API key",
     .quota = {.header = "x-quota-remaining", .remaining = &AppState::sMktStackRemaining, .trimmed = true},
     .urlTemplate = &AppState::sMktStackUrl,
     .urls = &AppState::aMktStackUrls},
    // EODHD is understood on the command line, but a command line naming it is not valid.
    {.source = Source::EodHd,
     .name = "EODHD",
     .settingsName = "EodHd",
     .commandLineName = "eodhd",
     .acceptedOnCommandLine = false,
     .apiKey = &AppState::sEodHdAPIkey,
     .keySetting = "EODHD API key",
     .quota = {.used = &AppState::iEodHdUsed},
     .urlTemplate = &AppState::sEodHdUrl,
     .urls = &AppState::aEodHdUrls},
    {.source = Source::MarketWatch,
     .name = "MarketWatch",
     .settingsName = nullptr,
     .commandLineName = "mktwatch",
     .acceptedOnCommandLine = false,
     .apiKey = nullptr,
     .keySetting = nullptr,
     .quota = {},
     .urlTemplate = nullptr,
     .urls = nullptr},
}};

static_assert(KeyedBySource(Records), "one record per source, in the order of Source");

// A source's requests carry its key; the credits left come from a named header; a key has its
// settings line.
constexpr bool Consistent(const SourceRecord& record)
{
    return (!record.urlTemplate || (record.apiKey && record.urls)) && !record.quota.header == !record.quota.remaining
           && !record.apiKey == !record.keySetting;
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
