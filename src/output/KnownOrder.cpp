/*
 * Decides whether a stock's lines can be judged to be in the chosen date order one line at a time,
 * without a sort. The constructor maps each output column to the source that fills it. The check
 * is usable only when each stock gets its own file, the delimiter is one character, the date
 * column comes from the source date, and every column before it is the same on every line. Per
 * stock, stockAllows gates the check; per line, dateNumber gives the line's order number and
 * lineKeeps compares it with the previous line's.
 */
#include "output/KnownOrder.h"

#include "convert/QuoteSort.h"
#include "state/AppState.h"

namespace {
// A value the same on every line of a stock.
bool IsConstant(int source)
{
    return source < 0 || source == SourceName || source == SourceCode || source == SourceText || source == SourceOI;
}
}  // namespace

KnownOrder::KnownOrder(const AppState& settings, const ColumnMap& map)
    : m_ascending(settings.bAscendingDates), m_dateColumn(FieldColumn(settings.strOutputFormat, u"Date")),
      m_dateFormat(settings.strOutputDateFormat), m_reader(settings.strOutputDateFormat),
      m_textEmpty(map.constantText.isEmpty())
{
    // Columns with no mapped source keep -1, which IsConstant counts as unchanging.
    m_sourceOf.fill(-1);
    for (qsizetype k = 0; k < map.source.size(); ++k) {
        // Mapped targets outside the output columns are ignored.
        if (map.target[k] >= 0 && map.target[k] < kOutputColumns)
            m_sourceOf[size_t(map.target[k])] = map.source[k];
    }
    m_usable = settings.bOneFilePerStock && settings.strDelimiter.size() == 1 && m_dateColumn >= 0
               && m_dateColumn < kOutputColumns && m_sourceOf[size_t(m_dateColumn)] == SourceDate;
    for (int c = 0; m_usable && c < m_dateColumn; ++c)
        m_usable = IsConstant(m_sourceOf[size_t(c)]);
    if (m_usable)
        m_delimiter = settings.strDelimiter[0];
}

std::optional<qint64> KnownOrder::dateNumber(const QString& outputDate) const
{
    // A date holding a comma or the delimiter, an empty date, or an unusable check all give no
    // number.
    if (!m_usable || outputDate.isEmpty() || outputDate.contains(u',') || outputDate.contains(m_delimiter))
        return std::nullopt;
    return DateOrderNumber(outputDate, m_reader, m_dateFormat);
}

bool KnownOrder::stockAllows(QStringView name, QStringView code) const
{
    // With the date in the first column, nothing comes before it, so every stock is allowed
    // whenever the check is usable.
    if (!m_usable || m_dateColumn == 0)
        return m_usable;
    // Only the first column's source is tested. An empty name, code or constant text there
    // disallows the stock; a source that is not constant gives false.
    switch (m_sourceOf[0]) {
    case SourceName:
        return !name.isEmpty();
    case SourceCode:
        return !code.isEmpty();
    case SourceText:
        return !m_textEmpty;
    case SourceOI:
        return true;
    default:
        return false;
    }
}

bool KnownOrder::lineKeeps(bool letters, std::optional<qint64> number, std::optional<qint64> previous,
                           qsizetype lineLength, qsizetype dateLength) const
{
    if (letters || !number)
        return false;
    // A date in the first column needs a delimiter after it, or the check finds none on the line.
    if (m_dateColumn == 0 && lineLength <= dateLength)
        return false;
    // The first line always keeps its place, and equal dates keep it in either order. In ascending
    // order, numbers 20 then 19 give false.
    return !previous || (m_ascending ? *number >= *previous : *number <= *previous);
}
