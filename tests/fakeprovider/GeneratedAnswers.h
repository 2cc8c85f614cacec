#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// Tiingo daily answers made up on request, for runs at any size: `days` weekdays up to
// 2024-01-31, oldest first, the same bytes for the same code every time and different rows for
// different codes. The rows come from a fixed table, so an answer costs little more than its copy.
class GeneratedTiingo {
public:
    explicit GeneratedTiingo(int days);

    QByteArray answer(const QString& code) const;

private:
    QList<QByteArray> m_dates;  // "YYYY-MM-DD,"
    QList<QByteArray> m_rows;   // the columns after the date, line end included
};

// A Tiingo daily answer as it reads after a `factor`-for-1 split on `day`: the raw prices from
// that day on divided by the factor and their volumes multiplied by it, the adjusted prices and
// volumes of every day likewise (the whole adjusted history changes), and the split factor on the
// split day. Lines of another shape are left as they are.
QByteArray SplitTiingoAnswer(const QByteArray& answer, const QDate& day, int factor);
