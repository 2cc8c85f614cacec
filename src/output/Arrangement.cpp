/*
 * Builds the output arrangement the settings choose and hands it the run, the settings and what
 * has been converted so far.
 */
#include "output/Arrangement.h"

#include "output/AllInOneArrangement.h"
#include "output/PerDateArrangement.h"
#include "output/PerStockArrangement.h"
#include "state/AppState.h"

std::unique_ptr<Arrangement> MakeArrangement(OutputRun& run, const AppState& settings, const ConvertedSoFar& soFar,
                                             const QString& downloadName)
{
    // This is checked first, so bOneFilePerStock wins over bAllInOne when both are set. Per-date
    // is what remains, and only it gets the download name.
    if (settings.bOneFilePerStock)
        return std::make_unique<PerStockArrangement>(run, settings, soFar);
    if (settings.bAllInOne)
        return std::make_unique<AllInOneArrangement>(run, settings, soFar);
    return std::make_unique<PerDateArrangement>(run, settings, soFar, downloadName);
}
