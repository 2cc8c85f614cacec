#pragma once

#include <QString>

// Masks the secrets in a settings text for the error log: the value of every line that holds
// "API Key" (in any letter case) after its "=", and the proxy "Password" value. Any non-empty
// value becomes exactly eight asterisks; line ends (CR LF or LF) are kept.
QString RemoveApiKeys(const QString& text);

// Masks the API keys that request URLs carry in their query ("token=", "apikey=", "api_token=",
// "access_key=" and the like), wherever such a URL stands in a text such as an error description.
QString MaskUrlSecrets(const QString& text);
