#include "download/Endpoints.h"

#include <QtGlobal>

namespace {
struct EndpointInfo {
    const char* variable;
    const char* host;
};

EndpointInfo Info(Source source)
{
    switch (source) {
    case Source::Tiingo:
        return {"PRICEGLEANER_ENDPOINT_TIINGO", "https://api.tiingo.com"};
    case Source::AlphaVantage:
        return {"PRICEGLEANER_ENDPOINT_ALPHAVANTAGE", "https://www.alphavantage.co"};
    case Source::MarketData:
        return {"PRICEGLEANER_ENDPOINT_MARKETDATA", "https://api.marketdata.app"};
    case Source::MarketStack:
        return {"PRICEGLEANER_ENDPOINT_MARKETSTACK", "https://api.marketstack.com"};
    case Source::EodHd:
        return {"PRICEGLEANER_ENDPOINT_EODHD", "https://eodhd.com"};
    case Source::MarketWatch:
        break;
    }
    return {"PRICEGLEANER_ENDPOINT_MARKETWATCH", "https://www.marketwatch.com"};
}
}  // namespace

QString Endpoint(Source source)
{
    const EndpointInfo info = Info(source);
    QString value = qEnvironmentVariable(info.variable);
    if (value.isEmpty())
        value = QString::fromLatin1(info.host);
    while (value.endsWith(u'/'))
        value.chop(1);
    return value;
}
