#pragma once

#include "download/Endpoints.h"

#include <QString>
#include <QStringList>

struct AppState;

// Alpha Vantage's daily series: adjusted on the paid plan, "full" or "compact".
namespace UrlTemplates {
QString AvDaily(bool paid, bool full);
}  // namespace UrlTemplates

// Sets the template of the current mode (latest or historical) of every source that takes requests
// and inserts the keys, percent-encoded like every value of a request. In historical mode sAvUrl is
// left to ChooseAvHistTemplate or SetAvCompactTemplate.
void SetUrlTemplates(AppState& state);

// Alpha Vantage over a historical range from `startDate` (day number): "compact" when the range
// holds fewer than 100 trading days by estimate, else "full"; the adjusted series on the paid plan.
// The key is inserted.
void ChooseAvHistTemplate(AppState& state, qint32 startDate);

// The "yesterday" download of Alpha Vantage: the compact series, key inserted.
void SetAvCompactTemplate(AppState& state);

// Fills "startDTM" and "sEndDTM" ("YYYY-MM-DD") in the templates of the sources whose historical
// template is fixed (all but Alpha Vantage).
void FillDatePlaceholders(AppState& state, const QString& start, const QString& end);

// aCodes from the ticker selector; one empty element when there is no list.
void FillArrayWithCodes(AppState& state);

// One URL per entry of aCodes: the template with "SYMBOL" replaced by the entry's code.
void MaakUrls(AppState& state, const QString& urlTemplate, QStringList& urls);

// The URL list of the selected source (MarketWatch gets none).
void BuildUrlList(AppState& state);

// Lets go of the URL list once the codes have been asked: one URL a code is tens of megabytes for a
// long list, and the next run builds the list again.
void ReleaseUrlList(AppState& state);

// Whether a list's code may be asked for: not "." or "..", which would change the request's path,
// and holding no NUL, "/" or "\\".
bool IsAskableCode(QStringView code);

// The endpoint and a copy of the URL list of the selected source, and the list's upper bound.
// False when the selected source has no URL list (MarketWatch, or no source selected).
bool GetEndpointAndUrls(const AppState& state, qsizetype& upperBound, QString& endpoint, QStringList& urls);

// The full URL of a ticker search at `source` (Tiingo, Alpha Vantage or EODHD), the search text
// percent-encoded whole.
QString TickerSearchUrl(const AppState& state, Source source, const QString& searchText, bool bondsOnly);
