#pragma once

#include "state/Sources.h"

#include <QString>

// Where a source's requests go and what they ask: the endpoint and the request templates (path and
// query behind the endpoint). "SYMBOL" stands for the code, "startDTM" and "sEndDTM" for the first
// and last date, the key placeholder for the API key.
struct SourceRequests {
    Source source;
    const char* endpointVariable;    // the environment setting that points the source elsewhere
    const char* host;                // scheme and host, without a trailing slash
    const char16_t* keyPlaceholder;  // the API key's stand-in in the templates
    const char16_t* latest;          // latest quotes; nullptr: the source takes no requests (MarketWatch)
    // The codes one request for latest quotes may ask for, joined by commas in place of "SYMBOL".
    int latestCodesPerRequest = 1;
    const char16_t* historical;  // nullptr: chosen by the date range (Alpha Vantage)
    const char16_t* search;      // nullptr: no ticker search
};

const SourceRequests& RequestsOf(Source source);

// Scheme and host of each data source, without a trailing slash. Tests and the offline demo point
// a source elsewhere with PRICEGLEANER_ENDPOINT_TIINGO, _ALPHAVANTAGE, _MARKETDATA, _MARKETSTACK,
// _EODHD or _MARKETWATCH (for example "http://127.0.0.1:8089"); this is the only place they are read.
QString Endpoint(Source source);
