/*
 * Reads the key=value settings text: SplitSettingsLines cuts it into lines, ReadSettings finds a
 * key's value among them, and the conversions turn values into numbers and Booleans. ToBoolean and
 * ToWholeNumber throw an AppError on text they cannot read or hold.
 */
#include "settings/SettingsLookup.h"

#include "messages/AppError.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {
constexpr int MaxLines = 501;
}

QStringList SplitSettingsLines(const QString& text)
{
    // CR LF is tried first, so a Windows line end splits once with no empty line between; a
    // trailing line end still leaves one empty last line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineEnd);
}

bool HasLineEnd(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

bool ReadSettings(const QStringList& lines, const QString& key, const QString& separator, QString& value,
                  int& lineIndex)
{
    // Cleared up front so a failed lookup leaves it empty; lineIndex changes only on a match.
    value.clear();
    if (lines.isEmpty() || lines.size() > MaxLines || key.isEmpty() || separator.isEmpty())
        return false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype first = line.indexOf(separator);
        if (first < 0 || QStringView(line).left(first) != key)
            continue;
        const qsizetype start = first + separator.size();
        const qsizetype second = line.indexOf(separator, start);
        value = second < 0 ? line.mid(start) : line.mid(start, second - start);
        lineIndex = i;
        return true;
    }
    return false;
}

double LeadingNumber(const QString& value)
{
    QString digits;
    for (QChar c : value) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            digits += c;
    }
    // sign, digits, one decimal point, an exponent: the longest such start of the text
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(digits);
    if (!m.hasMatch())
        return 0.0;
    QString text = m.captured(0);
    // A d or D exponent becomes e: " 3 d2" reads as 300.
    text.replace(u'd', u'e').replace(u'D', u'e');
    return text.toDouble();
}

int ToWholeNumber(const QString& value)
{
    const double rounded = std::nearbyint(LeadingNumber(value));
    // Out of int range this throws AppError::Overflow; in range, default rounding turns "2.5" into
    // 2 and "3.5" into 4.
    if (rounded > std::numeric_limits<int>::max() || rounded < std::numeric_limits<int>::min())
        throw AppError::Overflow(value);
    return static_cast<int>(rounded);
}

bool ToBoolean(const QString& value)
{
    if (value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // Only the number is trimmed: " 1" is true, while " True" throws.
    const double number = value.trimmed().toDouble(&ok);
    if (!ok)
        throw AppError::TypeMismatch(QStringLiteral("not a Boolean: \"") + value + u'"');
    return number != 0.0;
}

bool IsExactlyTrue(const QString& value)
{
    return value == QStringLiteral("True") || value == QStringLiteral("1");
}

QString AfterFirstColon(const QString& value)
{
    return value.contains(u':') ? value.section(u':', 1) : value;
}
