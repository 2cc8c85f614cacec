#pragma once

#include <QString>

// Key filter of the numeric text boxes. Numeric: only backspace (8), tab (9) and the digits pass.
// Text: the comma and the digits are dropped, every other key passes. A dropped key becomes 0.
int CheckInputNumeric(int keyCode, bool numeric);

// Collapses every run of empty lines (CR LF pairs in a row) to one line end; `found` is set when
// there was any, and left alone otherwise.
QString RemoveBlankLines(QString text, bool& found);
