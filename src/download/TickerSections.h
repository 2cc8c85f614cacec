#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

// An answer for many codes at once (Tiingo's latest quotes) cut into each code's section. The
// answer is CSV with a "ticker" column; its rows come in any order, the tickers upper case, and a
// ticker the source does not know is left out. A code's section is what a request for that code
// alone brings: the header line and the code's rows, each with its line end.
class TickerSections {
public:
    // Reads the whole answer (UTF-8).
    explicit TickerSections(QByteArrayView answer);

    // Whether the answer is one of tickers: a header naming a "ticker" column, or "[]", which the
    // source answers when it knows none of them.
    bool understood() const { return m_understood; }
    // The section of `code` (matched in any letter case); empty when the answer holds no row of it.
    QByteArray of(const QString& code) const;

private:
    bool m_understood = false;
    QByteArray m_header;                // the header line, its line end included
    QHash<QString, QByteArray> m_rows;  // by upper-case ticker, the rows in the answer's order
};
