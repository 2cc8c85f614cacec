#pragma once

#include <QString>

struct AppState;

// The message the user sees for a failed answer of a provider: a known answer's text, a web page's
// title, a JSON notice's text, or else the answer itself.
QString AnswerToMessage(const AppState& state, const QString& answer);

// Adds the code of `tag` ("name,code") with the answer to sMissingQuotes, and to the run's outcome
// with the answer's message as its reason. The end of the run tells the user, once.
void RecordFailedCode(AppState& state, const QString& tag, const QString& answer);

// A code the run did not ask for (a limit was reached, the service is down), with the reason.
void RecordNotAsked(AppState& state, const QString& tag, const QString& reason);

// A code asked with others in one request whose answer holds no row of it.
void RecordNotInAnswer(AppState& state, const QString& tag);

// A code whose answer was downloaded and then not saved: the user answered "No" after a stop.
void RecordNotSaved(AppState& state, const QString& tag);

// The first line of a message, as the run's summary groups failures by it.
QString ReasonLine(const QString& message);
