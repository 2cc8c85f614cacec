#pragma once

#include <QString>

struct AppState;

// The message the user sees for a failed answer of a provider.
QString AnswerToMessage(const AppState& state, const QString& answer);

// Adds the code of `tag` ("name,code") with the answer to sMissingQuotes and, unless the user
// asked not to be told, shows the "No Data" box.
void RecordFailedCode(AppState& state, const QString& tag, const QString& answer);
