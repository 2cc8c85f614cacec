#pragma once

#include "messages/RunView.h"
#include "state/AppState.h"
#include "state/RunOutcome.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QStringList>

// A stock's own file, as the run wrote it: its path, and whether the new lines were merged into
// the file that was there.
struct StockFile {
    QString path;
    bool appended = false;
};

// One output stage of a run: the state it follows, the view that shows its progress, and the
// files it wrote (each once, in the order written), from which the run chooses its notice.
struct OutputRun {
    AppState& state;
    RunView& view;
    QStringList writtenFiles;
    QSet<QString> written;                    // the same, to look up
    QString writeFailure;                     // why the last file that failed was not written
    QHash<QString, StockFile> writtenStocks;  // one file per stock: per tag "name,code", the stock's file
};

// Records a stock whose quotes the stage could not write, with the reason, among the run's
// missing codes.
inline void RecordUnwrittenStock(OutputRun& run, const QString& code, const QString& name)
{
    const QString reason = QStringLiteral("file not written: ") + run.writeFailure;
    RecordMissingCode(run.state, {code, name, reason, CodeOutcome::NotSaved}, u' ' + reason);
}

// Lets queued events run (repaints, the Stop button) during loops over millions of lines without
// paying for an event round on every line: the first call runs them, later ones once the last
// round is a few hundredths of a second old.
class EventPacer {
public:
    explicit EventPacer(RunView& view) : m_view(view) {}

    // True when events ran in this call; the caller then checks bStop.
    bool poll()
    {
        if (m_started && (++m_calls & 255) != 0)
            return false;
        if (m_started && m_timer.elapsed() < 40)
            return false;
        m_started = true;
        m_view.LetEventsRun();
        m_timer.start();
        return true;
    }

private:
    RunView& m_view;
    QElapsedTimer m_timer;
    quint32 m_calls = 0;
    bool m_started = false;
};
