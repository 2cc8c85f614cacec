#include "convert/SourceConverters.h"

#include "convert/MarketstackJson.h"
#include "convert/ProviderConverters.h"
#include "convert/QuoteText.h"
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
constexpr AnswerConversion StandardText{nullptr, EveryLine, nullptr, NoLine, {}};

// The columns each CSV converter reads where it expects them (bit k: column k).
constexpr AnswerColumns TiingoDaily{u"date,close,high,low,open,volume,adjClose,adjHigh,adjLow,adjOpen,adjVolume",
                                    0b111'1100'0001, 0};
constexpr AnswerColumns TiingoIex{
    u"ticker,askPrice,askSize,bidPrice,bidSize,high,last,lastSize,lastSaleTimestamp,low,mid,open,prevClose,"
    u"quoteTimestamp,timestamp,tngoLast,volume",
    0b1'1100'1011'0110'0000, 0};
// The volume is found by its name: the adjusted series puts adjusted_close before it.
constexpr AnswerColumns AvSeries{u"timestamp,open,high,low,close,volume", 0b11'1111, 0b10'0000};
constexpr AnswerColumns MktDataCandles{u"Date,Open,High,Low,Close,Volume", 0b11'1111, 0};
constexpr AnswerColumns EodHdDaily{u"Date,Open,High,Low,Close,Adjusted_close,Volume", 0b111'1111, 0};
constexpr AnswerColumns EodHdLive{u"code,timestamp,gmtoffset,open,high,low,close,volume", 0b1111'1010, 0};

constexpr std::array<SourceConverter, SourceCount> Converters{{
    {.source = Source::Tiingo,
     .latest = {ConvertTiingo, BeginsTiingoAnswer, u"ticker,", BeginsTiingoAnswer, TiingoIex},
     .historical = {ConvertTiingo, BeginsTiingoAnswer, u"date,", BeginsTiingoAnswer, TiingoDaily},
     .timestampHeader = false},
    {.source = Source::AlphaVantage,
     .latest = {ConvertAV, BeginsAvAnswer, u"timestamp,open", BeginsAvAnswer, AvSeries},
     .historical = {ConvertAV, BeginsAvAnswer, u"timestamp,open", BeginsAvAnswer, AvSeries},
     .timestampHeader = true},
    {.source = Source::MarketData,
     .latest = {ConvertMktData, BeginsMktDataAnswer, u"Date,Open,", BeginsMktDataAnswer, MktDataCandles},
     .historical = {ConvertMktData, BeginsMktDataAnswer, u"Date,Open,", BeginsMktDataAnswer, MktDataCandles},
     .timestampHeader = false},
    // Each line of the end-of-day text holds one whole answer.
    {.source = Source::MarketStack,
     .latest = {[](QString& text, const AppState&) { ConvertMktStackToday(text); }, NoLine, u"{", NoLine, {}, true},
     .historical = {ConvertMktStackFromJson, EveryLine, u"{", NoLine, {}, true},
     .timestampHeader = false},
    // EODHD historical answers already are standard quote text.
    {.source = Source::EodHd,
     .latest = {ConvertEODHDLive, NoLine, u"code,timestamp,", BeginsEodHdLiveHeader, EodHdLive},
     .historical = {nullptr, EveryLine, u"Date,Open,", NoLine, EodHdDaily},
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

bool TakenForHeader(QStringView line, const AppState& state)
{
    // Both marks of the output stage, whichever source: no quote line holds either.
    return ContainsCi(line, u",date,") || ContainsCi(line, u"timestamp,open")
           || SelectedConversion(state).headerLine(line);
}

bool HasTimestampHeaders(const AppState& state)
{
    return state.source && ConverterOf(*state.source).timestampHeader;
}

bool ConvertToStandardFormat(QString& text, const AppState& state)
{
    // The converters read lines as Unix2DOS leaves them, whatever the line ends of the answers,
    // so a download file of hundreds of megabytes is not copied once more only to mend those.
    const AnswerConversion& conversion = SelectedConversion(state);
    if (!conversion.convert)
        return Unix2DOS(text);
    conversion.convert(text, state);
    return true;
}
