#pragma once

#include <QString>
#include <QStringList>

struct AppState;

// Masks the secrets in a settings text for the error log: the value of every line that holds
// "API Key" (in any letter case) after its "=", and the proxy "Password" value. Any non-empty
// value becomes exactly eight asterisks; line ends (CR LF or LF) are kept.
QString RemoveApiKeys(const QString& text);

// Masks the API keys that request URLs carry in their query ("token=", "apikey=", "api_token=",
// "access_key=" and the like), wherever such a URL stands in a text such as an error description.
// A value is taken to end at "&", "#", a blank or a quote: MaskSecrets masks known values whole.
QString MaskUrlSecrets(const QString& text);

// Masks every one of `secrets` wherever it stands in `text`, whole: as it is, or percent-encoded
// in any part with either letter case (a blank also as "+"), which covers a URL as the program
// sends it, as Qt's error texts show it (a blank decoded) and as an answer may echo it. Then the
// secrets of any other URL in the text (MaskUrlSecrets).
QString MaskSecrets(const QString& text, const QStringList& secrets);

// MaskSecrets with the API keys of the state.
QString MaskKeys(const AppState& state, const QString& text);

// The values of a URL's secret query items (those MaskUrlSecrets knows), decoded.
QStringList UrlSecretValues(const QString& url);
