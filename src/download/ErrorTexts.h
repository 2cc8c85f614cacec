#pragma once

#include <QByteArrayView>

// Whether an answer (UTF-8) holds one of the error texts that make it not valid: "no_data",
// the web site's page-not-found title, "Bad parameters", "Error" and "Unauthenticated" in any
// letter case, or an empty data array. Each text begins with a letter and quote lines hold none,
// so the scan passes over a long answer sixteen bytes at a time and stops only at letters.
bool HoldsErrorText(QByteArrayView answer);
