#pragma once

#include "state/AppState.h"

#include <QString>

// The state of a run over the provider samples (2 to 31 January 2024) for one source ("av",
// "tiingo", "mktdata", "mktstack", "eodhd" or "mktwatch") and mode.
AppState SampleRunState(const QString& source, bool vandaag, bool allInOne = false, bool ascending = true);
