#pragma once

#include <QString>
#include <QStringList>

// The settings file is "key=value" lines. Keys match with exact letter case and nothing is
// trimmed around "=": a blank before it belongs to the key, one after it to the value. The value
// ends at a second "=", so a value can never hold one.

// The Tiingo counter's time is written and read in this one fixed form.
inline const QString CounterTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Lines of a settings text. CR LF, LF and CR line ends all count, so a file edited on Linux
// reads like its Windows twin.
QStringList SplitSettingsLines(const QString& text);
bool HasLineEnd(const QString& text);

// The lookup every reader of the file uses. At most 501 lines are considered: a longer file has
// no keys at all. The first matching line wins.
bool ReadSettings(const QStringList& lines, const QString& key, const QString& separator, QString& value,
                  int& lineIndex);

// Value conversions. Both throw AppError::TypeMismatch for text they cannot read.
// Boolean: "True"/"False" in any letter case, or a number (0 is false).
bool ToBoolean(const QString& value);
// The number at the start of the value, blanks ignored wherever they stand (empty gives 0),
// rounded to the nearest whole number with halves to even.
int ToWholeNumber(const QString& value);
// The leading number of a text as a double (blanks ignored, reading stops at the first other
// character).
double LeadingNumber(const QString& value);
// The part after the first ":" of a quota header line a source sent, or the value itself.
QString AfterFirstColon(const QString& value);
// Exactly "True" or exactly "1".
bool IsExactlyTrue(const QString& value);
