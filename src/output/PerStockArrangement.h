#pragma once

#include "output/Arrangement.h"
#include "output/KnownOrder.h"

#include <optional>
#include <vector>

// One file per stock. A stock's block is made where its first line is made, whatever its lines
// hold; each stock's file is written once its lines are all converted, so the files written before
// Stop is pressed stay (each one whole). A file is sorted by date unless KnownOrder saw, while the
// lines were made, that the sort would leave them as they are.
class PerStockArrangement : public Arrangement {
public:
    PerStockArrangement(OutputRun& run, const AppState& settings, const ConvertedSoFar& soFar)
        : m_run(run), m_settings(settings), m_soFar(soFar)
    {
    }

    void start(const ColumnMap& map, qsizetype downloadSize) override;
    void stockBegins(QStringView name, QStringView code) override;
    void add(const QuoteLine& line) override;
    void handOver() override;
    void write() override;
    bool finish() override;

private:
    // Where a stock's block begins in the output text, and whether its lines are known to be in
    // the chosen order already.
    struct Block {
        qsizetype start = 0;
        bool inOrder = false;
    };
    // The finished stocks' blocks, handed over to be written.
    struct Finished {
        QString text;
        std::vector<Block> blocks;
        QStringList names, codes;
        std::vector<std::optional<DayQuote>> overlapDays;
    };

    std::optional<qint64> orderNumber(const QuoteLine& line);
    void writeBlocks(QStringView text, const std::vector<Block>& blocks, const QStringList& names,
                     const QStringList& codes, const std::vector<std::optional<DayQuote>>& overlapDays);

    OutputRun& m_run;
    const AppState& m_settings;
    const ConvertedSoFar& m_soFar;
    std::optional<KnownOrder> m_order;
    // Per date: the number the order check compares, once asked for.
    std::vector<std::optional<std::optional<qint64>>> m_orderNumbers;

    QString m_out;
    QString m_spare;  // a written text's buffer, for m_out to go on in
    // The blocks of the stocks not yet handed over in m_out (the last one may be unfinished),
    // whether this stock's first line is still to come and whether its lines can be known to be
    // in order, the order number of its last line, the stocks begun, whether blocks have been
    // handed over (m_out then begins with the next block), and how many were written.
    std::vector<Block> m_blocks;
    bool m_firstLine = false;
    bool m_stockAllowsOrder = false;
    std::optional<qint64> m_lastOrderNumber;
    qsizetype m_stocks = 0;
    bool m_writing = false;
    qsizetype m_blocksWritten = 0;
    bool m_written = false;
    std::optional<Finished> m_handed;
};
