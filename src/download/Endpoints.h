#pragma once

#include <QString>

enum class Source { Tiingo, AlphaVantage, MarketData, MarketStack, EodHd, MarketWatch };

// Scheme and host of each data source, without a trailing slash. Tests and the offline demo point
// a source elsewhere with PRICEGLEANER_ENDPOINT_TIINGO, _ALPHAVANTAGE, _MARKETDATA, _MARKETSTACK,
// _EODHD or _MARKETWATCH (for example "http://127.0.0.1:8089"); this is the only place they are read.
QString Endpoint(Source source);
