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
constexpr AnswerConversion StandardText{nullptr, EveryLine, nullptr};

constexpr std::array<SourceConverter, SourceCount> Converters{{
    {.source = Source::Tiingo,
     .latest = {ConvertTiingo, BeginsTiingoAnswer, u"ticker,"},
     .historical = {ConvertTiingo, BeginsTiingoAnswer, u"date,"},
     .timestampHeader = false},
    {.source = Source::AlphaVantage,
     .latest = {ConvertAV, BeginsAvAnswer, u"timestamp,open"},
     .historical = {ConvertAV, BeginsAvAnswer, u"timestamp,open"},
     .timestampHeader = true},
    {.source = Source::MarketData,
     .latest = {ConvertMktData, BeginsMktDataAnswer, u"Date,Open,"},
     .historical = {ConvertMktData, BeginsMktDataAnswer, u"Date,Open,"},
     .timestampHeader = false},
    // Each line of the end-of-day text holds one whole answer.
    {.source = Source::MarketStack,
     .latest = {[](QString& text, const AppState&) { ConvertMktStackToday(text); }, NoLine, u"{"},
     .historical = {ConvertMktStackFromJson, EveryLine, u"{"},
     .timestampHeader = false},
    // EODHD historical answers already are standard quote text.
    {.source = Source::EodHd,
     .latest = {ConvertEODHDLive, NoLine, u"code,timestamp,"},
     .historical = {nullptr, EveryLine, u"Date,Open,"},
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
