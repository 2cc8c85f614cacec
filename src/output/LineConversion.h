#pragma once

#include "output/Arrangement.h"
#include "output/OutputFormat.h"
#include "output/QuoteChecks.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>

#include <atomic>
#include <memory>
#include <vector>

struct AppState;
struct OutputRun;

// The conversion of the output stage, fed the standard quote text a section at a time: each
// quote line becomes an output line in the user's layout, which goes to the arrangement the
// settings choose. Every distinct date is looked up once per line and converted once per run, so
// the stage stays linear in the number of lines and never holds the download file.
//
// The lines of a section are converted on a worker thread (convertLines), which reads only
// `settings`, a copy of the run's state, and the conversion's own line state. What they make is
// handed over on the run's thread while no section is being converted (handOver), and written
// there (write) while the worker converts the next section.
class LineConversion {
public:
    // `downloadName` names a single stock's file when its lines name no stock.
    LineConversion(OutputRun& run, const AppState& settings, const QString& downloadName);

    // Before the first section: false (reported) when the column map is unusable.
    bool start(qsizetype downloadSize);
    // The output lines of one section of standard quote text; given up once `cancel` is set.
    void convertLines(QStringView standard, const std::atomic_bool& cancel);
    // What the sections converted so far made ready to write; nothing while no output is sure.
    void handOver() { m_arrangement->handOver(); }
    // Writes what handOver took, if anything, and shows the progress made.
    void write(int progress);
    // Writes what is still to be written; true when output files were written. Without any quote
    // kept, says so (`NoQuotesInDownload`) and writes nothing.
    bool finish();
    // The stocks met, the undated lines skipped and the quote lines that failed the checks, into
    // the run's state.
    void publish();
    // The downloaded codes that kept no quote line, or after Stop those whose file was not
    // written, are recorded as missing with the reason.
    void recordCodesWithoutQuotes(const QStringList& downloaded, bool stopped);
    // The codes whose lines were written, with their lines, days and file, into the run's outcome.
    // After recordCodesWithoutQuotes: a code recorded as missing is not among them.
    void recordWrittenCodes();

private:
    void header(QStringView line);
    void dataLine(const CsvFields& fields, bool letters);
    // Whether the quote passes the checks; a failing one is noted for the check log.
    bool passesChecks(const DayQuote& day);
    // The stock's failing lines past those listed, counted in one line of the check log.
    void endStockChecks();
    int dateIndex(QStringView date);
    QString outputDate(const QString& date) const;

    OutputRun& m_run;
    AppState& m_state;
    const AppState& m_settings;
    ColumnMap m_map;
    ConvertedSoFar m_soFar;
    std::unique_ptr<Arrangement> m_arrangement;

    QHash<QStringView, int> m_dateIndex;  // views of QuoteDate::text
    // Stocks mostly list the same days in the same order, so the day that followed this line's
    // day last time is tried before the hash: per date, the date that came after it last; the
    // date of the line before in this stock (-1 at a stock's start); the date a stock began with.
    std::vector<int> m_following;
    int m_previousDate = -1;
    int m_firstDate = -1;

    QString m_name, m_code, m_outputCode;
    int m_stock = -1;
    bool m_stockKept = false;    // the stock has kept a quote line
    QSet<QString> m_keptStocks;  // the tags "name,code" of the stocks that kept one
    // Per stock met: the lines it kept and the day numbers of the first and last of them.
    struct KeptSpan {
        qsizetype lines = 0;
        qint32 first = 0, last = 0;
    };
    std::vector<KeptSpan> m_spans;
    qsizetype m_undatedRows = 0;

    QuoteCheckRules m_checkRules;
    std::optional<DayQuote> m_lastPassed;  // the stock's last quote that passed the checks
    qsizetype m_stockFailures = 0;         // the stock's quotes that failed them
    QStringList m_failedCodes;
    QString m_failedChecks;  // the check log's lines
};
