#include "output/QuotesReadBack.h"

#include "convert/Dates.h"
#include "files/DiskRW.h"
#include "output/OutputFormat.h"
#include "state/AppState.h"

#include <QFile>

#include <optional>

namespace {
// Where each field stands in a line of the layout: its index among the delimited fields, -1
// when the layout has none.
struct Positions {
    int date = -1, open = -1, high = -1, low = -1, close = -1, volume = -1, code = -1, name = -1;
};

Positions PositionsOf(const AppState& settings)
{
    const QString& format = settings.strOutputFormat;
    // A line whose first column is empty begins with the second one: without a field in column 0,
    // every field stands one place earlier.
    ColumnMap map;
    PrepareColumnMap(ColumnMapOf(format), map);
    const int shift = map.target.contains(qint16(0)) ? 0 : 1;
    const auto at = [&](QStringView field) {
        const int column = FieldColumn(format, field);
        return column < 0 ? -1 : column - shift;
    };
    return {at(u"Date"), at(u"Open"), at(u"High"), at(u"Low"), at(u"Close"), at(u"Volume"), at(u"Code"), at(u"Name")};
}

std::optional<double> Number(const QStringList& fields, int position, bool decimalDot)
{
    if (position < 0 || position >= fields.size())
        return std::nullopt;
    QString text = fields[position].trimmed();
    if (!decimalDot)
        text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QDate DateOf(const QStringList& fields, int position, const QString& format)
{
    const QString key = Convert2YYYYMMDD(QStringView(fields.value(position)).trimmed(), format);
    return QDate::fromString(key, QStringLiteral("yyyyMMdd"));
}

// A line of the stock asked for: in a file of one stock, every line; else the lines whose code (or
// name, without a code column) is the stock's as the output writes it.
bool OfTheStock(const QStringList& fields, const Positions& at, const QString& code, const QString& name)
{
    if (at.code >= 0)
        return fields.value(at.code).trimmed() == code;
    if (at.name >= 0)
        return fields.value(at.name).trimmed() == name;
    return true;
}
}  // namespace

QuotesReadBack ReadBackQuoteText(const QString& text, const AppState& settings, const QString& code,
                                 const QString& name)
{
    QuotesReadBack result;
    const Positions at = PositionsOf(settings);
    if (at.date < 0 || at.close < 0) {
        result.status = QuotesReadBack::Status::NoLayout;
        return result;
    }
    // The code and name as the lines write them (the code's dots stay dots in the file).
    const QString delimiter = settings.strDelimiter.isEmpty() ? QStringLiteral(",") : settings.strDelimiter;
    const QString lineCode =
        OutputText(OutputCode(code, settings).replace(QStringLiteral("'.'"), QStringLiteral(".")), delimiter);
    const QString lineName = OutputText(name, delimiter);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList fields = line.toString().split(delimiter);
        const QDate date = DateOf(fields, at.date, settings.strOutputDateFormat);
        if (!date.isValid() || !OfTheStock(fields, at, lineCode, lineName))
            continue;
        const bool dot = settings.bDecimalDot;
        result.days.append({date, Number(fields, at.open, dot), Number(fields, at.high, dot),
                            Number(fields, at.low, dot), Number(fields, at.close, dot),
                            Number(fields, at.volume, dot)});
    }
    return result;
}

QuotesReadBack ReadBackQuotes(const QString& path, const AppState& settings, const QString& code, const QString& name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QuotesReadBack result;
        result.status = QuotesReadBack::Status::Unreadable;
        result.failure = file.errorString();
        return result;
    }
    return ReadBackQuoteText(QString::fromUtf8(file.readAll()), settings, code, name);
}
