/*
 * Makes up Tiingo daily CSV answers and rewrites a Tiingo daily answer as it would read after a
 * split. The constructor builds the weekday dates and a fixed table of Rows price lines once;
 * answer then joins each date with a table row, starting at a row hashed from the code and
 * stepping by 7, so a code always gets the same bytes. SplitTiingoAnswer takes any answer,
 * rescales only its 13-column dated lines and leaves every other line untouched.
 */
#include "GeneratedAnswers.h"

#include <QDate>

#include <algorithm>

namespace {
constexpr int Rows = 997;  // a prime, so a code's step through the table repeats late

QByteArray Row(int index)
{
    // Index 1 gives close 20 + 37 + 0.02 = 57.02, so high 58.27, low 55.92 and open 57.37; closes
    // stay between 20.01 and 420.97.
    const double close = 20.0 + (index * 37) % 400 + (index % 97 + 1) / 100.0;
    const double factor = 0.987654321;
    const long long volume = 100000 + index * 1013LL;
    auto fixed = [](double value) { return QByteArray::number(value, 'f', 2); };
    // Adjusted values use up to 15 significant digits, so they carry long fractions while the raw
    // prices keep two decimals.
    auto adjusted = [factor](double value) { return QByteArray::number(value * factor, 'g', 15); };
    const double high = close + 1.25;
    const double low = close - 1.1;
    const double open = close + 0.35;
    // The volume repeats as adjVolume, and each row ends with divCash 0.0, splitFactor 1.0 and its
    // own newline.
    return fixed(close) + ',' + fixed(high) + ',' + fixed(low) + ',' + fixed(open) + ',' + QByteArray::number(volume)
           + ',' + adjusted(close) + ',' + adjusted(high) + ',' + adjusted(low) + ',' + adjusted(open) + ','
           + QByteArray::number(volume) + ",0.0,1.0\n";
}

// FNV-1a over the code's letters: the same start row on every machine and in every run.
int StartRow(const QString& code)
{
    quint32 hash = 2166136261u;
    for (const char c : code.toUtf8()) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    // The remainder gives a start row from 0 to Rows - 1.
    return static_cast<int>(hash % Rows);
}
}  // namespace

GeneratedTiingo::GeneratedTiingo(int days)
{
    // Walks back from 2024-01-31 and skips Saturdays and Sundays (dayOfWeek 6 and 7); days 3
    // collects Jan 31, 30 and 29, which the reverse makes oldest first. A days value of 0 or less
    // collects nothing.
    QDate day(2024, 1, 31);
    while (m_dates.size() < days) {
        if (day.dayOfWeek() <= 5)
            m_dates.append(day.toString(Qt::ISODate).toLatin1() + ',');
        day = day.addDays(-1);
    }
    std::reverse(m_dates.begin(), m_dates.end());
    for (int i = 0; i < Rows; ++i)
        m_rows.append(Row(i));
}

QByteArray GeneratedTiingo::answer(const QString& code) const
{
    QByteArray out = "date,close,high,low,open,volume,adjClose,adjHigh,adjLow,adjOpen,adjVolume,divCash,splitFactor\n";
    // value(0) is an empty array when there are no dates, so the reserve stays valid for zero
    // days.
    out.reserve(out.size() + m_dates.size() * (m_dates.value(0).size() + m_rows.value(0).size() + 8));
    const int start = StartRow(code);
    for (qsizetype i = 0; i < m_dates.size(); ++i)
        out += m_dates[i] + m_rows[(start + i * 7) % Rows];
    return out;
}

namespace {
// The columns of a Tiingo daily line (date,close,high,low,open,volume,adjClose,adjHigh,adjLow,
// adjOpen,adjVolume,divCash,splitFactor).
constexpr int TiingoColumns = 13;
constexpr int Volume = 5, AdjVolume = 10, SplitFactor = 12;

void Scale(QList<QByteArray>& fields, int first, int last, double by)
{
    for (int k = first; k <= last; ++k)
        fields[k] = QByteArray::number(fields[k].toDouble() * by, 'g', 15);
}
}  // namespace

QByteArray SplitTiingoAnswer(const QByteArray& answer, const QDate& day, int factor)
{
    QList<QByteArray> lines = answer.split('\n');
    for (QByteArray& line : lines) {
        QList<QByteArray> fields = line.split(',');
        const QDate date = QDate::fromString(QString::fromLatin1(fields.first()), Qt::ISODate);
        // The header line fails the date check, and so does the empty piece after a final newline,
        // so both are kept unchanged.
        if (fields.size() != TiingoColumns || !date.isValid())
            continue;
        // Raw close, high, low and open (columns 1 to 4) shrink and the volume grows, but only
        // from the split day on; factor 4 turns 57.02 into 14.255.
        if (date >= day) {
            Scale(fields, 1, Volume - 1, 1.0 / factor);
            Scale(fields, Volume, Volume, factor);
        }
        // The adjusted columns 6 to 9 and adjVolume change on every line, before and after the
        // split day alike.
        Scale(fields, Volume + 1, AdjVolume - 1, 1.0 / factor);
        Scale(fields, AdjVolume, AdjVolume, factor);
        if (date == day)
            fields[SplitFactor] = QByteArray::number(factor) + ".0";
        line = fields.join(',');
    }
    return lines.join('\n');
}
