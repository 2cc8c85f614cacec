/*
 * Holds one table of request templates per data source and works out where that source's requests
 * go. RequestsOf reads a source's row by the source's enum value, and the static_assert ties that
 * value to the table order. Endpoint prefers the environment variable named in the row and falls
 * back to the built-in host. It then strips trailing slashes so that a template path starting with
 * '/' can be appended directly.
 */
#include "download/Endpoints.h"

#include <QtGlobal>

#include <array>

namespace {
// The table is constexpr so that KeyedBySource can check it at compile time. C++20 designated
// initializers must follow the field order of SourceRequests, which is why latestCodesPerRequest
// sits between latest and historical. Rows that omit it keep the default of 1.
constexpr std::array<SourceRequests, SourceCount> Requests{{
    {.source = Source::Tiingo,
     .endpointVariable = "PRICEGLEANER_ENDPOINT_TIINGO",
     .host = "https://api.tiingo.com",
     .keyPlaceholder = u"yourTiingoKey",
     .latest = u"/iex/?tickers=SYMBOL&format=csv&token=yourTiingoKey",
     // Tiingo counts a request for many tickers once against its hourly and daily limits (the free
     // plan's 50 an hour would not reach the end of a 60-code list otherwise). The other sources
     // charge per code for their many-code requests, so they keep one request per code.
     .latestCodesPerRequest = 100,
     .historical = u"/tiingo/daily/SYMBOL/prices?startDate=startDTM&endDate=sEndDTM&format=csv&token=yourTiingoKey",
     .search = u"/tiingo/utilities/search?query=SearchTicker&format=csv&token=yourTiingoKey"},
    {.source = Source::AlphaVantage,
     .endpointVariable = "PRICEGLEANER_ENDPOINT_ALPHAVANTAGE",
     .host = "https://www.alphavantage.co",
     .keyPlaceholder = u"yourAvAPIkey",
     .latest =
         u"/query?function=TIME_SERIES_INTRADAY&symbol=SYMBOL&interval=15min&extended_hours=false&apikey=yourAvAPIkey"
         u"&datatype=csv",
     .historical = nullptr,
     .search = u"/query?function=SYMBOL_SEARCH&keywords=SearchTicker&apikey=yourAvAPIkey&datatype=csv"},
    {.source = Source::MarketData,
     .endpointVariable = "PRICEGLEANER_ENDPOINT_MARKETDATA",
     .host = "https://api.marketdata.app",
     .keyPlaceholder = u"yourMktDataKey",
     .latest = u"/v1/stocks/candles/D/SYMBOL/?format=csv&adjustsplits=true&adjustdividends=true"
               u"&dateformat=timestamp&human=true&token=yourMktDataKey",
     .historical = u"/v1/stocks/candles/D/SYMBOL/?format=csv&from=startDTM&to=sEndDTM&adjustsplits=true"
                   u"&adjustdividends=true&dateformat=timestamp&human=true&token=yourMktDataKey",
     .search = nullptr},
    {.source = Source::MarketStack,
     .endpointVariable = "PRICEGLEANER_ENDPOINT_MARKETSTACK",
     .host = "https://api.marketstack.com",
     .keyPlaceholder = u"yourMktStackKey",
     .latest = u"/v2/intraday?access_key=yourMktStackKey&symbols=SYMBOL&limit=16&interval=30min",
     .historical = u"/v2/eod?access_key=yourMktStackKey&limit=1000&symbols=SYMBOL&date_from=startDTM"
                   u"&date_to=sEndDTM",
     .search = nullptr},
    {.source = Source::EodHd,
     .endpointVariable = "PRICEGLEANER_ENDPOINT_EODHD",
     .host = "https://eodhd.com",
     .keyPlaceholder = u"yourEodHdKey",
     .latest = u"/api/real-time/SYMBOL?api_token=yourEodHdKey&format=csv",
     .historical = u"/api/eod/SYMBOL?from=startDTM&to=sEndDTM&period=d&api_token=yourEodHdKey&fmt=csv",
     .search = u"/api/search/SearchTicker?api_token=yourEodHdKey&limit=100&bonds_only=0&fmt=json"},
    {.source = Source::MarketWatch,
     .endpointVariable = "PRICEGLEANER_ENDPOINT_MARKETWATCH",
     .host = "https://www.marketwatch.com",
     .keyPlaceholder = nullptr,
     .latest = nullptr,
     .historical = nullptr,
     .search = nullptr},
}};

// The build stops unless KeyedBySource(Requests) holds. RequestsOf relies on the row at index i
// belonging to the source whose value is i.
static_assert(KeyedBySource(Requests), "one entry per source, in the order of Source");
}  // namespace

const SourceRequests& RequestsOf(Source source)
{
    // Requires the source's value to be below SourceCount, as std::array's operator[] does not
    // check it; a source whose value is 2 reads Requests[2].
    return Requests[static_cast<std::size_t>(source)];
}

QString Endpoint(Source source)
{
    const SourceRequests& requests = RequestsOf(source);
    // qEnvironmentVariable gives an empty string both for an unset variable and for one set to
    // nothing, so in either case the built-in host is used.
    QString value = qEnvironmentVariable(requests.endpointVariable);
    if (value.isEmpty())
        value = QString::fromLatin1(requests.host);
    while (value.endsWith(u'/'))
        value.chop(1);
    return value;
}
