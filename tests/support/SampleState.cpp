#include "support/SampleState.h"

#include "convert/Dates.h"

AppState SampleRunState(const QString& source, bool vandaag, bool allInOne, bool ascending)
{
    AppState s;
    s.bAV = source == u"av";
    s.bTiingo = source == u"tiingo";
    s.bMktData = source == u"mktdata";
    s.bMktStack = source == u"mktstack";
    s.bEodHd = source == u"eodhd";
    s.bMktWatch = source == u"mktwatch";
    s.bVandaag = vandaag;
    s.bHist = !vandaag;
    s.bAllInOne = allInOne;
    s.bAscendingDates = ascending;
    s.lStartDate = DayNumber(QDate(2024, 1, 2));
    s.lEndDate = DayNumber(QDate(2024, 1, 31));
    return s;
}
