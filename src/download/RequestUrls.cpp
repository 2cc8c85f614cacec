#include "download/RequestUrls.h"

#include "convert/Dates.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "state/Sources.h"

#include <QUrl>

namespace {
constexpr double CompactTradingDays = 100.0;

QString Filled(QString urlTemplate, const QString& placeholder, const QString& value)
{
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

void SetUrlTemplates(AppState& state)
{
    for (const SourceRecord& record : Sources()) {
        if (!record.urlTemplate)
            continue;
        const SourceRequests& requests = RequestsOf(record.source);
        QString& url = state.*record.urlTemplate;
        if (const char16_t* fixed = state.bVandaag ? requests.latest : requests.historical)
            url = Template(fixed);
        url.replace(Template(requests.keyPlaceholder), UrlValue(state.*record.apiKey));
    }
}

void ChooseAvHistTemplate(AppState& state, qint32 startDate)
{
    const qint64 today = DayNumber(Clock::today());
    const double tradingDays = static_cast<double>(today - startDate) * 5.0 / 7.0;
    state.sAvUrl = Filled(UrlTemplates::AvDaily(state.bAlphaVpaid, tradingDays >= CompactTradingDays),
                          QStringLiteral("yourAvAPIkey"), UrlValue(state.sAvAPIkey));
}

void SetAvCompactTemplate(AppState& state)
{
    state.sAvUrl = Filled(UrlTemplates::AvDaily(state.bAlphaVpaid, false), QStringLiteral("yourAvAPIkey"),
                          UrlValue(state.sAvAPIkey));
}

void FillDatePlaceholders(AppState& state, const QString& start, const QString& end)
{
    for (const SourceRecord& record : Sources()) {
        if (!record.urlTemplate || !RequestsOf(record.source).historical)
            continue;
        QString& url = state.*record.urlTemplate;
        url.replace(QStringLiteral("startDTM"), start);
        url.replace(QStringLiteral("sEndDTM"), end);
    }
}

void FillArrayWithCodes(AppState& state)
{
    if (state.strAlleCodes.isEmpty() || state.cboFondsItems.isEmpty())
        state.aCodes = QStringList{QString()};
    else
        state.aCodes = state.cboFondsItems;
}

void MaakUrls(AppState& state, const QString& urlTemplate, QStringList& urls)
{
    FillArrayWithCodes(state);
    urls = QStringList(state.aCodes.size(), QString());
    for (qsizetype i = 0; i < state.aCodes.size(); ++i) {
        const QString code = state.aCodes[i].section(u',', 0, 0);
        // A code is a path segment or a query value.
        if (!code.isEmpty())
            urls[i] = Filled(urlTemplate, QStringLiteral("SYMBOL"), UrlValue(code));
    }
}

bool IsAskableCode(QStringView code)
{
    return !code.isEmpty() && code != u"." && code != u".." && !code.contains(QChar(u'\0')) && !code.contains(u'/')
           && !code.contains(u'\\');
}

void BuildUrlList(AppState& state)
{
    const SourceRecord* source = SelectedSource(state);
    if (source && source->urlTemplate)
        MaakUrls(state, state.*source->urlTemplate, state.*source->urls);
}

void ReleaseUrlList(AppState& state)
{
    if (const SourceRecord* source = SelectedSource(state); source && source->urls)
        (state.*source->urls).clear();
}

bool GetEndpointAndUrls(const AppState& state, qsizetype& upperBound, QString& endpoint, QStringList& urls)
{
    const SourceRecord* source = SelectedSource(state);
    if (!source || !source->urls || (state.*source->urls).isEmpty())
        return false;  // no source, or a list never built
    endpoint = Endpoint(source->source);
    urls = state.*source->urls;
    upperBound = urls.size() - 1;
    return true;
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
    url.remove(u' ');
    return Endpoint(source) + url;
}
