#pragma once

#include "output/DayQuote.h"
#include "state/RunOutcome.h"

#include <QDate>
#include <QString>

#include <optional>

struct AppState;

// Whether a stock's file still holds the history its source gives. Appending asks the source for
// the trading day before the new ones too; when the file has that day and its close differs from
// the source's by more than half a percent, the history changed at the source (a split, or a
// dividend in adjusted prices) and new days appended to the old history would put a cliff into
// the chart.

// A change of the close beyond this part is a changed history.
inline constexpr double kLargestCloseDifference = 0.005;

// What a stock's file says, read in the current output format (its delimiter, date format,
// decimal sign and columns).
struct FileHistory {
    QDate first;                  // its first date; invalid when its first quote line cannot be read
    std::optional<double> close;  // its close on the day asked, when it has that day
};
FileHistory ReadFileHistory(const QString& path, const AppState& settings, const QDate& day);

// The file at `path` compared with the source's quote of the day before the new ones: the change
// when the history differs, nothing when it matches or the file does not have that day.
std::optional<ChangedHistory> CompareFileHistory(const QString& path, const AppState& settings,
                                                 const DayQuote& sourceDay);
