#pragma once

#include <QString>
#include <QStringList>

// The frame the CSV converters share: converted header and data lines go in one by one, and the
// standard quote text comes out. In the all-in-one arrangement each code's lines are gathered and
// put in the wanted date order under their header; otherwise lines keep the provider's order.
class BlockAssembler {
public:
    BlockAssembler(bool allInOne, bool providerAscending, bool wantAscending);

    void header(const QString& line);
    // An empty line is a dropped one.
    void data(QString line);
    QString finish();

private:
    void closeBlock();

    bool m_allInOne;
    bool m_providerAscending;
    bool m_wantAscending;
    bool m_haveBlock = false;
    bool m_leavesEmptyLine = false;
    QString m_text;
    QString m_blockHeader;
    QStringList m_blockLines;
};
