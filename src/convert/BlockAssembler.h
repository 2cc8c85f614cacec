#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The frame the CSV converters share: converted header and data lines go in one by one, and the
// standard quote text comes out. In the all-in-one arrangement each code's lines are gathered and
// put in the wanted date order under their header; otherwise lines keep the provider's order.
// Lines are written straight into the one output string: a converter either hands over a finished
// line (data) or writes it in place (beginData, endData), which costs no string per line.
class BlockAssembler {
public:
    // `expectedSize`: the length the text will likely have, reserved up front.
    BlockAssembler(bool allInOne, bool providerAscending, bool wantAscending, qsizetype expectedSize = 0);

    void header(const QString& line);
    // An empty line is a dropped one.
    void data(QString line);
    // Room for a data line of at most `maxLength` characters; write it there and pass its end to
    // endData. An empty line is a dropped one.
    char16_t* beginData(qsizetype maxLength);
    void endData(const char16_t* end);
    QString finish();

private:
    void closeBlock();
    void append(QStringView text);
    // While lines are written the string is longer than the text (m_used characters): settle
    // its length before other string work.
    void settle();

    bool m_allInOne;
    bool m_reverse;
    bool m_haveBlock = false;
    bool m_blockHeaderEmpty = false;
    bool m_leavesEmptyLine = false;
    QString m_text;
    char16_t* m_base = nullptr;  // m_text's characters while lines are written
    qsizetype m_used = 0;
    qsizetype m_lineStart = 0;
    // The current block's data lines in m_text: where they begin, how many, and (when they must
    // be reversed) where each one starts.
    qsizetype m_blockStart = 0;
    qsizetype m_blockLines = 0;
    std::vector<qsizetype> m_lineStarts;
    // Data lines met before the first header wait for it.
    QStringList m_waiting;
};
