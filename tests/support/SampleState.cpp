#include "support/SampleState.h"

#include "convert/Dates.h"

AppState SampleRunState(const QString& source, bool vandaag, bool allInOne, bool ascending)
{
    AppState s;
    s.source = SourceFromCommandLineName(source);
    s.bVandaag = vandaag;
    s.bHist = !vandaag;
    s.bAllInOne = allInOne;
    s.bAscendingDates = ascending;
    s.lStartDate = DayNumber(QDate(2024, 1, 2));
    s.lEndDate = DayNumber(QDate(2024, 1, 31));
    return s;
}
