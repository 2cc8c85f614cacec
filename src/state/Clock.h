#pragma once

#include <QDate>
#include <QDateTime>

// The one clock of the program. PRICEGLEANER_NOW (local time, "2024-01-31T18:00:00") sets it
// when it is first asked; from then on it runs on like any clock, so tests and the demo get
// reproducible trading days and file names.
namespace Clock {
QDateTime now();
QDate today();
// Re-reads PRICEGLEANER_NOW; tests call this after changing the variable.
void reset();
}  // namespace Clock
