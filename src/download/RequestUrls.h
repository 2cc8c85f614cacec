#pragma once

#include "download/Endpoints.h"

#include <QString>
#include <QStringList>

#include <array>

struct AppState;

// Alpha Vantage's daily series: adjusted on the paid plan, "full" or "compact".
namespace UrlTemplates {
QString AvDaily(bool paid, bool full);
}  // namespace UrlTemplates

// The request template of each source for one run: keys and, once filled in, dates in place;
// empty for a source that takes no requests.
struct RequestTemplates {
    std::array<QString, SourceCount> bySource;

    QString& of(Source source) { return bySource[static_cast<std::size_t>(source)]; }
    const QString& of(Source source) const { return bySource[static_cast<std::size_t>(source)]; }
};

// The requests of one run, built at its start: one element per entry of the ticker selector.
struct RunRequests {
    QString endpoint;     // scheme and host of the selected source
    QStringList entries;  // "code,name"; one empty entry when there is no list
    QStringList urls;     // each entry's path and query behind the endpoint, empty for an entry without code
    // Up to this many codes in one request (Tiingo's latest quotes), asked with `manyCodesUrl`; 1: one
    // request per code, with `urls`.
    int codesPerRequest = 1;
    QString manyCodesUrl;  // the template behind the endpoint, "SYMBOL" standing for the codes
};

// The template of the current mode (latest or historical) of every source that takes requests,
// the keys inserted, percent-encoded like every value of a request. In historical mode Alpha
// Vantage's is left to ChooseAvHistTemplate or SetAvCompactTemplate.
RequestTemplates MakeUrlTemplates(const AppState& state);

// Alpha Vantage over a historical range from `startDate` (day number): "compact" when the range
// holds fewer than 100 trading days by estimate, else "full"; the adjusted series on the paid plan.
// The key is inserted.
void ChooseAvHistTemplate(RequestTemplates& templates, const AppState& state, qint32 startDate);

// The "yesterday" download of Alpha Vantage: the compact series, key inserted.
void SetAvCompactTemplate(RequestTemplates& templates, const AppState& state);

// Fills "startDTM" and "sEndDTM" ("YYYY-MM-DD") in the templates of the sources whose historical
// template is fixed (all but Alpha Vantage).
void FillDatePlaceholders(RequestTemplates& templates, const QString& start, const QString& end);

// The entries of the ticker selector; one empty entry when there is no list.
QStringList CodeEntries(const AppState& state);

// One URL per entry: the template with "SYMBOL" replaced by the entry's code.
QStringList MaakUrls(const QStringList& entries, const QString& urlTemplate);

// The path and query that ask for every code of `codes` in one request, joined by commas.
QString ManyCodesUrl(const RunRequests& requests, const QStringList& codes);

// The requests of the selected source; none (no URL) for a source that takes no requests
// (MarketWatch) or when no source is selected.
RunRequests BuildUrlList(const AppState& state, const RequestTemplates& templates);
// The same for the entries given ("code,name") instead of the ticker selector's.
RunRequests BuildUrlList(const AppState& state, const RequestTemplates& templates, const QStringList& entries);

// Whether a list's code may be asked for: not "." or "..", which would change the request's path,
// and holding no NUL, "/" or "\\".
bool IsAskableCode(QStringView code);

// The full URL of a ticker search at `source` (Tiingo, Alpha Vantage or EODHD), the search text
// percent-encoded whole.
QString TickerSearchUrl(const AppState& state, Source source, const QString& searchText, bool bondsOnly);
