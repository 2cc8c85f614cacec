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
    // Writes the standard text over `source` itself, whose lines the converter reads front to
    // back from source() and announces with consumed() before writing what it made of them.
    // Standard text is shorter than the answers it comes from, so a download file of hundreds of
    // megabytes costs no second text; should the written text ever catch up with the unread one,
    // the rest goes to a string of its own.
    BlockAssembler(bool allInOne, bool providerAscending, bool wantAscending, QString&& source);

    QStringView source() const { return m_source; }
    // Everything up to the end of `line` (a view into source()) has been read.
    void consumed(QStringView line);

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
    // Writes at the end of the text, making room as needed.
    void put(const char16_t* text, qsizetype length);
    void room(qsizetype length);

    bool m_allInOne;
    bool m_reverse;
    bool m_haveBlock = false;
    bool m_blockHeaderEmpty = false;
    bool m_leavesEmptyLine = false;
    // Written over the source: m_text is unused until a spill, the text lives in m_source.
    bool m_inPlace = false;
    QString m_source;
    qsizetype m_limit = 0;      // in place: how far the text may reach
    qsizetype m_lineBegin = 0;  // in place: where the line being read begins
    bool m_aside = false;       // the data line being written goes to m_scratch first
    std::vector<char16_t> m_scratch;
    QString m_text;
    char16_t* m_base = nullptr;  // the characters of the text being written
    qsizetype m_capacity = 0;    // and how many of them there are
    qsizetype m_used = 0;
    qsizetype m_lineStart = 0;
    // The current block's data lines: where they begin, how many, and (when they must be
    // reversed) where each one starts.
    qsizetype m_blockStart = 0;
    qsizetype m_blockLines = 0;
    std::vector<qsizetype> m_lineStarts;
    // Data lines met before the first header wait for it.
    QStringList m_waiting;
};
