#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

struct AnswerColumns;

// The converters read a CSV answer's columns by position, in the order the source documents. An
// answer whose header puts them elsewhere is rewritten into that order as it arrives, so that a
// close is never read as an open; one that lacks a needed column is no answer of quotes.
class ColumnOrder {
public:
    // Judges the answer's first line (UTF-8, without its line end). Not a header of the source's
    // columns (an error text, say): nothing to rewrite and nothing missing.
    ColumnOrder(QByteArrayView firstLine, const AnswerColumns& expected);

    // Whether the answer's lines must be rewritten.
    bool rearranges() const { return !m_from.empty() && m_missing.isEmpty(); }
    // The first needed column the header lacks; empty when none is.
    const QString& missing() const { return m_missing; }
    // Rewrites whole lines (each ending in LF, the last one perhaps not) into the expected order;
    // with `header`, the first of them is the answer's header.
    void rearrange(QByteArray& lines, bool header) const;

private:
    QByteArray m_names;       // the expected header
    std::vector<int> m_from;  // per expected column, the answer's column holding it (-1: none)
    QString m_missing;
};
