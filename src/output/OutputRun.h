#pragma once

#include "messages/RunView.h"
#include "state/AppState.h"
#include "state/RunOutcome.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>

// One output stage of a run: the state it follows, the view that shows its progress, and the
// files it wrote (each once, in the order written), from which the run chooses its notice.
struct OutputRun {
    AppState& state;
    RunView& view;
    QStringList writtenFiles;
    QSet<QString> written;        // the same, to look up
    QString writeFailure;         // why the last file that failed was not written
    QSet<QString> writtenStocks;  // one file per stock: the tags "name,code" of the stocks written
};

// Records a stock whose quotes the stage could not write, with the reason, among the run's
// missing codes.
inline void RecordUnwrittenStock(OutputRun& run, const QString& code, const QString& name)
{
    const QString reason = QStringLiteral("file not written: ") + run.writeFailure;
    RecordMissingCode(run.state, {code, name, reason}, u' ' + reason);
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
