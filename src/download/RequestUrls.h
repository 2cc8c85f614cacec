#pragma once

#include "download/Endpoints.h"

#include <QString>
#include <QStringList>

struct AppState;

// The request templates of the sources: path and query behind the source's endpoint.
namespace UrlTemplates {
QString AvDaily(bool paid, bool full);
inline const QString AvLatest = QStringLiteral(
    "/query?function=TIME_SERIES_INTRADAY&symbol=SYMBOL&interval=15min&apikey=yourAvAPIkey&datatype=csv");
inline const QString TiingoHist =
    QStringLiteral("/tiingo/daily/SYMBOL/prices?startDate=startDTM&endDate=sEndDTM&format=csv&token=yourTiingoKey");
inline const QString TiingoLatest = QStringLiteral("/iex/?tickers=SYMBOL&format=csv&token=yourTiingoKey");
inline const QString MktDataHist = QStringLiteral(
    "/v1/stocks/candles/D/SYMBOL/?format=csv&from=startDTM&to=sEndDTM&adjustsplits=true&adjustdividends=true"
    "&dateformat=timestamp&human=true&token=yourMktDataKey");
inline const QString MktDataLatest =
    QStringLiteral("/v1/stocks/candles/D/SYMBOL/?format=csv&adjustsplits=true&adjustdividends=true&dateformat=timestamp"
                   "&human=true&token=yourMktDataKey");
inline const QString MktStackHist =
    QStringLiteral("/v2/eod?access_key=yourMktStackKey&limit=1000&symbols=SYMBOL&date_from=startDTM&date_to=sEndDTM");
inline const QString MktStackLatest =
    QStringLiteral("/v2/intraday?access_key=yourMktStackKey&symbols=SYMBOL&limit=16&interval=30min");
inline const QString EodHdHist =
    QStringLiteral("/api/eod/SYMBOL?from=startDTM&to=sEndDTM&period=d&api_token=yourEodHdKey&fmt=csv");
inline const QString EodHdLatest = QStringLiteral("/api/real-time/SYMBOL?api_token=yourEodHdKey&format=csv");
inline const QString TiingoSearch =
    QStringLiteral("/tiingo/utilities/search?query=SearchTicker&format=csv&token=yourTiingoKey");
inline const QString AvSearch =
    QStringLiteral("/query?function=SYMBOL_SEARCH&keywords=SearchTicker&apikey=yourAvAPIkey&datatype=csv");
inline const QString EodHdSearch =
    QStringLiteral("/api/search/SearchTicker?api_token=yourEodHdKey&limit=100&bonds_only=0&fmt=json");
}  // namespace UrlTemplates

// Sets the five templates of the current mode (latest or historical) and inserts the keys.
// In historical mode sAvUrl is left to ChooseAvHistTemplate or SetAvCompactTemplate.
void SetUrlTemplates(AppState& state);

// Alpha Vantage over a historical range from `startDate` (day number): "compact" when the range
// holds fewer than 100 trading days by estimate, else "full"; the adjusted series on the paid plan.
// The key is inserted.
void ChooseAvHistTemplate(AppState& state, qint32 startDate);

// The "yesterday" download of Alpha Vantage: the compact series, key inserted.
void SetAvCompactTemplate(AppState& state);

// Fills "startDTM" and "sEndDTM" ("YYYY-MM-DD") in the templates of Tiingo, Market Data,
// Marketstack and EODHD.
void FillDatePlaceholders(AppState& state, const QString& start, const QString& end);

// aCodes from the ticker selector; one empty element when there is no list.
void FillArrayWithCodes(AppState& state);

// One URL per entry of aCodes: the template with "SYMBOL" replaced by the entry's code.
void MaakUrls(AppState& state, const QString& urlTemplate, QStringList& urls);

// The URL list of the first selected source (MarketWatch gets none).
void BuildUrlList(AppState& state);

// The endpoint and a copy of the URL list of the selected source, and the list's upper bound.
// False when the selected source has no URL list (MarketWatch, or no source selected).
bool GetEndpointAndUrls(const AppState& state, qsizetype& upperBound, QString& endpoint, QStringList& urls);

// The full URL of a ticker search at `source` (Tiingo, Alpha Vantage or EODHD).
QString TickerSearchUrl(const AppState& state, Source source, const QString& searchText, bool bondsOnly);
