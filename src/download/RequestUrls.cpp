#include "download/RequestUrls.h"

#include "convert/Dates.h"
#include "state/AppState.h"
#include "state/Clock.h"

namespace {
constexpr double CompactTradingDays = 100.0;

QString Filled(QString urlTemplate, const QString& placeholder, const QString& value)
{
    return urlTemplate.replace(placeholder, value);
}

// A source's URL list in the order sources are looked at, MarketWatch's never built.
struct SourceUrls {
    bool AppState::*selected;
    Source source;
    QStringList AppState::*urls;
};
constexpr SourceUrls SourceOrder[] = {
    {&AppState::bAV, Source::AlphaVantage, &AppState::aAvUrls},
    {&AppState::bTiingo, Source::Tiingo, &AppState::aTiingoUrls},
    {&AppState::bMktData, Source::MarketData, &AppState::aMktDataUrls},
    {&AppState::bMktStack, Source::MarketStack, &AppState::aMktStackUrls},
    {&AppState::bEodHd, Source::EodHd, &AppState::aEodHdUrls},
    {&AppState::bMktWatch, Source::MarketWatch, &AppState::aMktWatchUrls},
};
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
    using namespace UrlTemplates;
    if (state.bVandaag) {
        state.sAvUrl = AvLatest;
        state.sTiingoUrl = TiingoLatest;
        state.sMktDataUrl = MktDataLatest;
        state.sMktStackUrl = MktStackLatest;
        state.sEodHdUrl = EodHdLatest;
    } else {
        state.sTiingoUrl = TiingoHist;
        state.sMktDataUrl = MktDataHist;
        state.sMktStackUrl = MktStackHist;
        state.sEodHdUrl = EodHdHist;
    }
    state.sAvUrl.replace(QStringLiteral("yourAvAPIkey"), state.sAvAPIkey);
    state.sMktDataUrl.replace(QStringLiteral("yourMktDataKey"), state.sMktDataAPIkey);
    state.sMktStackUrl.replace(QStringLiteral("yourMktStackKey"), state.sMktStackAPIkey);
    state.sTiingoUrl.replace(QStringLiteral("yourTiingoKey"), state.sTiingoAPIkey);
    state.sEodHdUrl.replace(QStringLiteral("yourEodHdKey"), state.sEodHdAPIkey);
}

void ChooseAvHistTemplate(AppState& state, qint32 startDate)
{
    const qint64 today = DayNumber(Clock::today());
    const double tradingDays = static_cast<double>(today - startDate) * 5.0 / 7.0;
    state.sAvUrl = Filled(UrlTemplates::AvDaily(state.bAlphaVpaid, tradingDays >= CompactTradingDays),
                          QStringLiteral("yourAvAPIkey"), state.sAvAPIkey);
}

void SetAvCompactTemplate(AppState& state)
{
    state.sAvUrl =
        Filled(UrlTemplates::AvDaily(state.bAlphaVpaid, false), QStringLiteral("yourAvAPIkey"), state.sAvAPIkey);
}

void FillDatePlaceholders(AppState& state, const QString& start, const QString& end)
{
    for (QString* url : {&state.sTiingoUrl, &state.sMktDataUrl, &state.sMktStackUrl, &state.sEodHdUrl}) {
        url->replace(QStringLiteral("startDTM"), start);
        url->replace(QStringLiteral("sEndDTM"), end);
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
        if (!code.isEmpty())
            urls[i] = Filled(urlTemplate, QStringLiteral("SYMBOL"), code);
    }
}

void BuildUrlList(AppState& state)
{
    if (state.bAV)
        MaakUrls(state, state.sAvUrl, state.aAvUrls);
    else if (state.bTiingo)
        MaakUrls(state, state.sTiingoUrl, state.aTiingoUrls);
    else if (state.bMktData)
        MaakUrls(state, state.sMktDataUrl, state.aMktDataUrls);
    else if (state.bMktStack)
        MaakUrls(state, state.sMktStackUrl, state.aMktStackUrls);
    else if (state.bEodHd)
        MaakUrls(state, state.sEodHdUrl, state.aEodHdUrls);
}

bool GetEndpointAndUrls(const AppState& state, qsizetype& upperBound, QString& endpoint, QStringList& urls)
{
    for (const SourceUrls& entry : SourceOrder) {
        if (!(state.*entry.selected))
            continue;
        const QStringList& list = state.*entry.urls;
        if (list.isEmpty())
            return false;  // never built
        endpoint = Endpoint(entry.source);
        urls = list;
        upperBound = list.size() - 1;
        return true;
    }
    return false;
}

QString TickerSearchUrl(const AppState& state, Source source, const QString& searchText, bool bondsOnly)
{
    QString url;
    switch (source) {
    case Source::Tiingo:
        url = Filled(UrlTemplates::TiingoSearch, QStringLiteral("yourTiingoKey"), state.sTiingoAPIkey);
        break;
    case Source::AlphaVantage:
        url = Filled(UrlTemplates::AvSearch, QStringLiteral("yourAvAPIkey"), state.sAvAPIkey);
        break;
    case Source::EodHd:
        url = Filled(UrlTemplates::EodHdSearch, QStringLiteral("yourEodHdKey"), state.sEodHdAPIkey);
        break;
    default:
        return QString();
    }
    QString query = searchText;
    url.replace(QStringLiteral("SearchTicker"), query.replace(u' ', QStringLiteral("%20")));
    if (source == Source::EodHd && bondsOnly)
        url.replace(QStringLiteral("bonds_only=0"), QStringLiteral("bonds_only=1"));
    url.remove(u' ');
    return Endpoint(source) + url;
}
