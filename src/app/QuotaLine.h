#pragma once

#include <QString>

#include <optional>

struct AppState;

// The one-line quota display under the source options: credits left or requests used by the
// selected source. No source selected leaves the line as it is (nullopt).
std::optional<QString> QuotaLine(const AppState& state);
