#pragma once

#include "convert/ColumnOrder.h"
#include "convert/SourceConverters.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <optional>

struct AppState;

// What one provider answer must look like before it joins the download file, where its first
// line decides which stock the quotes that follow belong to. Answers are judged in their UTF-8
// bytes, as they arrive, without a decoded copy.

// Tidies an answer that arrives in pieces of whole lines (UTF-8), one piece after the other:
// removes a byte-order mark and the blank lines in front of the first line (EODHD has been seen
// to send an empty first line), rewrites Market Data's plain layout ("t,o,h,l,c,v", Unix
// seconds) in its human-readable layout, and puts columns in another order into the source's
// own (see ColumnOrder).
class AnswerTidy {
public:
    AnswerTidy() = default;
    explicit AnswerTidy(const AnswerColumns& columns) : m_expected(columns) {}

    void piece(QByteArray& lines);
    // The needed column the answer's header lacks; empty when it lacks none.
    QString missingColumn() const { return m_columns ? m_columns->missing() : QString(); }

private:
    AnswerColumns m_expected;
    std::optional<ColumnOrder> m_columns;
    bool m_started = false;  // the answer's first line has passed
    bool m_plain = false;    // Market Data's plain layout
};

// Whether the answer is the header the selected source sends in the run's mode, and nothing more.
bool HeaderAlone(QStringView answer, const AppState& state);

// Whether the answer begins with that header and holds at least one quote (EODHD fills every
// field of an unknown code with "NA").
bool AnswerHoldsQuotes(QByteArrayView answer, const AppState& state);

// Whether any of the lines is a quote (not blank, not EODHD's "NA" fields).
bool HoldsQuoteLine(QByteArrayView lines);
