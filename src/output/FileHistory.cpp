#include "output/FileHistory.h"

#include "convert/Dates.h"
#include "files/LineFileReader.h"
#include "output/OutputFormat.h"
#include "state/AppState.h"

#include <cmath>

namespace {
// The columns of an output line that the history is read from.
struct HistoryColumns {
    explicit HistoryColumns(const AppState& s)
        : settings(s), date(FieldColumn(s.strOutputFormat, u"Date")), close(FieldColumn(s.strOutputFormat, u"Close"))
    {
    }

    // The date of an output line; invalid for a header or a line in another format.
    QDate dateOf(const QStringList& fields) const
    {
        const QString key = Convert2YYYYMMDD(fields.value(date), settings.strOutputDateFormat);
        return key.size() == 8 ? QDate::fromString(key, QStringLiteral("yyyyMMdd")) : QDate();
    }
    std::optional<double> closeOf(const QStringList& fields) const
    {
        QString text = fields.value(close).trimmed();
        if (!settings.bDecimalDot)
            text.replace(u',', u'.');
        bool number = false;
        const double value = text.toDouble(&number);
        return number ? std::optional(value) : std::nullopt;
    }

    const AppState& settings;
    int date;
    int close;
};
}  // namespace

FileHistory ReadFileHistory(const QString& path, const AppState& settings, const QDate& day)
{
    FileHistory history;
    const HistoryColumns columns(settings);
    LineFileReader reader;
    if (columns.date < 0 || !reader.open(path))
        return history;
    // The first line may be the header; the one after it must then be a quote line, else the file
    // began in another format and its first date is not known.
    int linesBeforeQuotes = 0;
    bool read = false;
    for (QByteArrayView bytes; reader.next(bytes);) {
        if (bytes.isEmpty())
            continue;
        const QStringList fields = QString::fromUtf8(bytes).split(settings.strDelimiter);
        const QDate date = columns.dateOf(fields);
        if (!date.isValid()) {
            linesBeforeQuotes += read ? 0 : 1;
            continue;
        }
        // The files are in date order, ascending or descending: the first date is the earliest.
        if (!read || date < history.first)
            history.first = date;
        read = true;
        if (date == day && columns.close >= 0)
            history.close = columns.closeOf(fields);
    }
    if (linesBeforeQuotes > 1)
        history.first = QDate();
    return history;
}

std::optional<ChangedHistory> CompareFileHistory(const QString& path, const AppState& settings,
                                                 const DayQuote& sourceDay)
{
    if (!sourceDay.close)
        return std::nullopt;
    const FileHistory history = ReadFileHistory(path, settings, sourceDay.date);
    if (!history.close || *history.close <= 0.0
        || std::abs(*sourceDay.close / *history.close - 1.0) <= kLargestCloseDifference)
        return std::nullopt;
    return ChangedHistory{{}, {}, sourceDay.date, *history.close, *sourceDay.close, history.first, false};
}
