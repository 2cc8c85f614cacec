#pragma once

#include "convert/Dates.h"
#include "output/OutputFormat.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

struct AppState;

// Whether a stock's file will come out of the date sort exactly as it goes in, known while its
// lines are made, so that the sort's order check and the empty-line pass need not read them again.
//
// The check reads each line's date at the date's column, counting delimiters (commas become the
// delimiter). It finds the date itself on every line when only a stock's constants (name, code,
// text, open interest) stand before it, the first column is not empty (an empty one loses its
// delimiter), and the date holds neither delimiter nor comma. A delimiter inside those constants
// moves the check onto a piece of them, the same on every line, which keeps any order. A block
// made of such lines, from quote lines without letters ("close" would make a line a header to the
// check), with dates in the chosen order, is left as it is by the sort, and has no empty line.
// Anything less certain leaves the block to the sort, which decides as ever.
class KnownOrder {
public:
    KnownOrder(const AppState& settings, const ColumnMap& map);

    // The number the order check compares for a date as the lines write it; none where the check
    // could read it otherwise.
    std::optional<qint64> dateNumber(const QString& outputDate) const;

    // Whether the lines of a stock with this name and output code can be known to be in order.
    bool stockAllows(QStringView name, QStringView code) const;

    // Whether a line, made from a quote line with or without letters into `lineLength`
    // characters with a date of `dateLength` characters and `number`, keeps the block in order
    // after a line of `previous` (none for the block's first line).
    bool lineKeeps(bool letters, std::optional<qint64> number, std::optional<qint64> previous, qsizetype lineLength,
                   qsizetype dateLength) const;

private:
    bool m_usable = false;
    bool m_ascending = true;
    int m_dateColumn = -1;
    QChar m_delimiter;
    QString m_dateFormat;
    DateKeyReader m_reader;
    std::array<int, kOutputColumns> m_sourceOf{};  // each column's source, -1 for none
    bool m_textEmpty = true;                       // the text column's constant
};
