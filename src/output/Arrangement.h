#pragma once

#include "convert/TextScan.h"
#include "output/DayQuote.h"
#include "output/OutputFormat.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

struct AppState;
struct OutputRun;

// A date of the quote lines: looked up once per line, converted once per run.
struct QuoteDate {
    QString text;  // as the quote lines write it
    std::optional<qint32> serial;
    QString iso;         // once kept: its day, "YYYY-MM-DD"
    QString converted;   // once kept: in the output date format
    bool kept = false;   // a line of this date was kept
    int lastStock = -1;  // the last stock that kept a line of this date
};

// What the conversion has met so far, which the arrangements read: every date, the dates in the
// order they were first kept, and the stocks' names and codes as their headers give them.
struct ConvertedSoFar {
    std::vector<QuoteDate> dates;
    std::vector<int> keptOrder;
    QStringList names, codes;
    // Per stock: its quote of the overlap day (lOverlapDate), when the answer holds one.
    std::vector<std::optional<DayQuote>> overlapDays;
};

// A quote line the output keeps, with what its output line is made of.
struct QuoteLine {
    const CsvFields& fields;
    const QuoteDate& date;
    int dateIndex;
    bool letters;  // the quote line holds letters (see KnownOrder)
    const ColumnMap& map;
    QStringView name;  // the stock's name and code as the lines write them
    QStringView code;

    // Appends the output line after `lineEnd`; nothing at all for a line that comes out empty.
    void appendTo(QString& out, QStringView lineEnd = {}) const
    {
        BuildOutputLine(out, fields, date.converted, map, name, code, lineEnd);
    }
};

// One way of putting the output lines into files: one file per stock, all in one, or per date.
// The conversion hands it the stocks and the lines it keeps on a worker thread, one section of
// the download at a time. Between two sections, on the run's thread, handOver() takes what is
// ready to be written; write() writes that on the run's thread while the next section is
// converted, and touches nothing else. finish() writes the rest once every section is converted.
class Arrangement {
public:
    virtual ~Arrangement() = default;

    // Before the first section, with the column map the lines are made with and the size of the
    // download file.
    virtual void start(const ColumnMap& /*map*/, qsizetype /*downloadSize*/) {}
    // A stock's header: its lines follow, with this name and code as the lines write them.
    virtual void stockBegins(QStringView /*name*/, QStringView /*code*/) {}
    virtual void add(const QuoteLine& line) = 0;
    virtual void handOver() {}
    virtual void write() {}
    // Once a quote was kept: writes what is left; true when output files were written.
    virtual bool finish() = 0;
};

// The arrangement the settings choose. `downloadName` names a single stock's file when its lines
// name no stock.
std::unique_ptr<Arrangement> MakeArrangement(OutputRun& run, const AppState& settings, const ConvertedSoFar& soFar,
                                             const QString& downloadName);
