#include "convert/SourceConverters.h"

#include "convert/MarketstackJson.h"
#include "convert/ProviderConverters.h"
#include "convert/TextScan.h"
#include "state/AppState.h"

#include <array>

namespace {
bool EveryLine(QStringView)
{
    return true;
}

bool NoLine(QStringView)
{
    return false;
}

// Standard quote text already: every line stands on its own.
constexpr AnswerConversion StandardText{nullptr, EveryLine};

constexpr std::array<SourceConverter, SourceCount> Converters{{
    {.source = Source::Tiingo,
     .latest = {ConvertTiingo, BeginsTiingoAnswer},
     .historical = {ConvertTiingo, BeginsTiingoAnswer},
     .timestampHeader = false},
    {.source = Source::AlphaVantage,
     .latest = {ConvertAV, BeginsAvAnswer},
     .historical = {ConvertAV, BeginsAvAnswer},
     .timestampHeader = true},
    {.source = Source::MarketData,
     .latest = {ConvertMktData, BeginsMktDataAnswer},
     .historical = {ConvertMktData, BeginsMktDataAnswer},
     .timestampHeader = false},
    // Each line of the end-of-day text holds one whole answer.
    {.source = Source::MarketStack,
     .latest = {[](QString& text, const AppState&) { ConvertMktStackToday(text); }, NoLine},
     .historical = {ConvertMktStackFromJson, EveryLine},
     .timestampHeader = false},
    // EODHD historical answers already are standard quote text.
    {.source = Source::EodHd,
     .latest = {ConvertEODHDLive, NoLine},
     .historical = StandardText,
     .timestampHeader = false},
    {.source = Source::MarketWatch, .latest = StandardText, .historical = StandardText, .timestampHeader = false},
}};
static_assert(KeyedBySource(Converters), "one converter per source, in the order of Source");
}  // namespace

const SourceConverter& ConverterOf(Source source)
{
    return Converters[static_cast<std::size_t>(source)];
}

const AnswerConversion& SelectedConversion(const AppState& state)
{
    if (!state.source)
        return StandardText;
    const SourceConverter& converter = ConverterOf(*state.source);
    return state.bVandaag ? converter.latest : converter.historical;
}

bool BeginsAnswer(QStringView line, const AppState& state)
{
    return SelectedConversion(state).beginsAnswer(line);
}

bool HasTimestampHeaders(const AppState& state)
{
    return state.source && ConverterOf(*state.source).timestampHeader;
}
