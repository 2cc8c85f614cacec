#pragma once

#include <QByteArray>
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
