#pragma once

#include "output/Arrangement.h"

#include <QByteArray>
#include <QStringEncoder>

#include <vector>

// Grouped by date: one file per date of a download list, or one file with every date for a single
// stock. The lines are converted in the order they come and kept in UTF-8 (half the memory of the
// whole output); at the end each date's lines are gathered (a counting sort by date) and written
// date by date.
class PerDateArrangement : public Arrangement {
public:
    PerDateArrangement(OutputRun& run, const AppState& settings, const ConvertedSoFar& soFar, QString downloadName)
        : m_run(run), m_settings(settings), m_soFar(soFar), m_downloadName(std::move(downloadName))
    {
    }

    void start(const ColumnMap& map, qsizetype downloadSize) override;
    void add(const QuoteLine& line) override;
    bool finish() override;

private:
    // Where an output line lies in m_text, and the date it belongs to.
    struct LineRecord {
        qsizetype start;
        qint32 length;
        qint32 date;
    };
    // A date's output lines: how many, and their characters.
    struct DateLines {
        qsizetype count = 0;
        qsizetype chars = 0;
    };

    DateLines linesOf(int date) const;
    bool writeBlocks();

    OutputRun& m_run;
    const AppState& m_settings;
    const ConvertedSoFar& m_soFar;
    QString m_downloadName;
    std::vector<LineRecord> m_lines;
    std::vector<DateLines> m_dateLines;  // per date
    QByteArray m_text;                   // every output line, in UTF-8
    QString m_line;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};
