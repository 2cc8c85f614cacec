/*
 * Builds a run's request URLs from each source's templates. MakeUrlTemplates inserts the keys
 * first; the Alpha Vantage series choice or the dates come next; last comes one URL per selector
 * entry, or one comma-joined URL for many codes. Every key, code and search text passes through
 * UrlValue before it replaces a placeholder. The later steps replace placeholders in the strings
 * MakeUrlTemplates returns, so it must run first.
 */
#include "download/RequestUrls.h"

#include "convert/Dates.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "state/Sources.h"

#include <QUrl>

namespace {
// The estimated number of trading days from which ChooseAvHistTemplate asks for the full series
// instead of the compact one.
constexpr double CompactTradingDays = 100.0;

QString Filled(QString urlTemplate, const QString& placeholder, const QString& value)
{
    // Replaces every occurrence in a copy. The template is taken by value, so the caller's string
    // stays unchanged.
    return urlTemplate.replace(placeholder, value);
}

QString Template(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// A value as it enters a URL: every character but letters, digits and "-._~" percent-encoded, so
// that "&", "#", "+", "%", "/" or a blank stay part of the value and never end or change it.
QString UrlValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}
}  // namespace

QString UrlTemplates::AvDaily(bool paid, bool full)
{
    return QStringLiteral("/query?function=")
           + (paid ? QStringLiteral("TIME_SERIES_DAILY_ADJUSTED") : QStringLiteral("TIME_SERIES_DAILY"))
           + QStringLiteral("&symbol=SYMBOL&outputsize=") + (full ? QStringLiteral("full") : QStringLiteral("compact"))
           + QStringLiteral("&apikey=yourAvAPIkey&datatype=csv");
}

namespace {
// A source takes requests when it has a template for latest quotes.
bool TakesRequests(Source source)
{
    return RequestsOf(source).latest != nullptr;
}

QString AvTemplate(const AppState& state, bool full)
{
    return Filled(UrlTemplates::AvDaily(state.bAlphaVpaid, full), QStringLiteral("yourAvAPIkey"),
                  UrlValue(state.sAvAPIkey));
}
}  // namespace

RequestTemplates MakeUrlTemplates(const AppState& state)
{
    RequestTemplates templates;
    for (const SourceRecord& record : Sources()) {
        if (!TakesRequests(record.source) || !record.apiKey)
            continue;
        const SourceRequests& requests = RequestsOf(record.source);
        QString& url = templates.of(record.source);
        // A source without a template for the current mode keeps an empty string, and the key
        // replacement below changes nothing in it.
        if (const char16_t* fixed = state.bVandaag ? requests.latest : requests.historical)
            url = Template(fixed);
        // apiKey points to the AppState member holding this source's key; a record without one was
        // skipped above.
        url.replace(Template(requests.keyPlaceholder), UrlValue(state.*record.apiKey));
    }
    return templates;
}

void ChooseAvHistTemplate(RequestTemplates& templates, const AppState& state, qint32 startDate)
{
    const qint64 today = DayNumber(Clock::today());
    // Calendar days are scaled to weekdays. A start 210 days back gives 150 trading days, which is
    // 100 or more, so "full" is asked. A start 100 days back gives about 71.4, so "compact" is
    // asked.
    const double tradingDays = static_cast<double>(today - startDate) * 5.0 / 7.0;
    templates.of(Source::AlphaVantage) = AvTemplate(state, tradingDays >= CompactTradingDays);
}

void SetAvCompactTemplate(RequestTemplates& templates, const AppState& state)
{
    templates.of(Source::AlphaVantage) = AvTemplate(state, false);
}

void FillDatePlaceholders(RequestTemplates& templates, const QString& start, const QString& end)
{
    for (const SourceRecord& record : Sources()) {
        if (!TakesRequests(record.source) || !RequestsOf(record.source).historical)
            continue;
        QString& url = templates.of(record.source);
        url.replace(QStringLiteral("startDTM"), start);
        url.replace(QStringLiteral("sEndDTM"), end);
    }
}

QStringList CodeEntries(const AppState& state)
{
    // Without a list, a single empty entry still gives the run one element, and MaakUrls leaves
    // its URL empty.
    if (state.strAlleCodes.isEmpty() || state.cboFondsItems.isEmpty())
        return QStringList{QString()};
    return state.cboFondsItems;
}

QStringList MaakUrls(const QStringList& entries, const QString& urlTemplate)
{
    QStringList urls(entries.size(), QString());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The code is the text before the first comma; an entry without a comma is all code. An
        // empty code leaves that entry's URL empty.
        const QString code = entries[i].section(u',', 0, 0);
        // A code is a path segment or a query value.
        if (!code.isEmpty())
            urls[i] = Filled(urlTemplate, QStringLiteral("SYMBOL"), UrlValue(code));
    }
    return urls;
}

bool IsAskableCode(QStringView code)
{
    return !code.isEmpty() && code != u"." && code != u".." && !code.contains(QChar(u'\0')) && !code.contains(u'/')
           && !code.contains(u'\\');
}

RunRequests BuildUrlList(const AppState& state, const RequestTemplates& templates)
{
    return BuildUrlList(state, templates, CodeEntries(state));
}

RunRequests BuildUrlList(const AppState& state, const RequestTemplates& templates, const QStringList& entries)
{
    if (!state.source || !TakesRequests(*state.source))
        return {};
    // Starts at one code per request. Only in latest mode, and only for a source that takes more
    // than one code at a time, is the many-code template kept beside the per-code URLs.
    RunRequests requests{Endpoint(*state.source), entries, {}, 1, {}};
    requests.urls = MaakUrls(requests.entries, templates.of(*state.source));
    if (const int codes = RequestsOf(*state.source).latestCodesPerRequest; state.bVandaag && codes > 1) {
        requests.codesPerRequest = codes;
        requests.manyCodesUrl = templates.of(*state.source);
    }
    return requests;
}

QString ManyCodesUrl(const RunRequests& requests, const QStringList& codes)
{
    QStringList values;
    values.reserve(codes.size());
    for (const QString& code : codes)
        values << UrlValue(code);
    // Codes "A&B" and "C" give "A%26B,C" in place of SYMBOL. The commas between values stay
    // unencoded, so the codes remain separate.
    return Filled(requests.manyCodesUrl, QStringLiteral("SYMBOL"), values.join(u','));
}

QString TickerSearchUrl(const AppState& state, Source source, const QString& searchText, bool bondsOnly)
{
    const SourceRequests& requests = RequestsOf(source);
    if (!requests.search)
        return QString();
    QString url =
        Filled(Template(requests.search), Template(requests.keyPlaceholder), UrlValue(state.*RecordOf(source).apiKey));
    // The whole text typed by the user as one value.
    url.replace(QStringLiteral("SearchTicker"), UrlValue(searchText));
    if (source == Source::EodHd && bondsOnly)
        url.replace(QStringLiteral("bonds_only=0"), QStringLiteral("bonds_only=1"));
    // Removes blanks left in the template. A blank in the search text is already "%20" after
    // UrlValue, so it survives this step.
    url.remove(u' ');
    return Endpoint(source) + url;
}
