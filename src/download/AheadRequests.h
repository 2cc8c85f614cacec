#pragma once

#include "download/AnswerWriter.h"
#include "download/HttpFetch.h"

#include <QString>
#include <QTemporaryFile>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QEventLoop;
struct AppState;

// A code asked before its turn. Its answer waits for the code's turn, when it goes into the download
// file: the download file keeps the list's order. A small answer (most are) waits in memory as it
// came; past HeldBytes it goes on into a part file of its own in the temporary folder, so memory
// holds no large answer whole however many wait.
struct AskedAhead {
    static constexpr qsizetype HeldBytes = qsizetype(1) << 20;

    QByteArray held;  // the answer as it came, while it is small
    QTemporaryFile part;
    std::optional<AnswerWriter> writer;  // the part file's, once the answer went there
    std::unique_ptr<HttpRequest> request;
    // The other connections have waited out a per-minute limit since it was asked: a per-minute
    // limit in its answer has had its wait.
    bool waitedSince = false;
};

// What to ask for a code ahead of its turn.
struct AheadCode {
    QString url;  // spaces removed
    QString tag;
};

// The requests under way, or answered and waiting for their turn, in a run that asks several codes
// at once. A code is asked ahead only while fewer than `atOnce` requests are under way, the
// session's pacing lets a request start, and it lies within a window of 2 x atOnce codes from the
// code whose turn it is: past it, an answer that is slow to come holds the others up rather than
// letting answers pile up behind it.
class AheadRequests {
public:
    // Tells which entry is to be asked (nothing for one that is not: no code, not valid).
    using CodeAt = std::function<std::optional<AheadCode>(qsizetype)>;

    AheadRequests(const AppState& state, HttpSession& session, int atOnce, CodeAt codeAt);

    // Asks the codes from `turn` to `last` that the window and the requests under way allow.
    void fill(qsizetype turn, qsizetype last);
    // The code at `i` when it was asked ahead, else null.
    AskedAhead* find(qsizetype i);
    // Waits until the answer of `i` (asked ahead) is there, asking more codes as others finish.
    // A request abandoned by Stop is there too, within the session's poll of the stop flag.
    void waitFor(qsizetype i, qsizetype last, const std::function<void()>& answered);
    // Done with `i`: its part file goes.
    void drop(qsizetype i) { m_asked.erase(i); }
    // Abandons every request still under way and removes every part file.
    void clear() { m_asked.clear(); }
    // A per-minute limit was waited out: every answer asked before has had that wait.
    void markWaited();
    // The answers there among the codes from `i` on.
    qsizetype finishedFrom(qsizetype i) const;

private:
    void ask(qsizetype i, const AheadCode& code);
    // Takes the next part of an answer asked ahead. False when its part file refused it.
    bool receive(AskedAhead& asked, const QString& tag, QByteArray utf8);
    int underWay() const;

    const AppState& m_state;
    HttpSession& m_session;
    int m_atOnce;
    CodeAt m_codeAt;
    std::map<qsizetype, std::unique_ptr<AskedAhead>> m_asked;
    QEventLoop* m_waiting = nullptr;  // waitFor's loop, quit when an answer arrives
    QTimer m_paced;                   // quits it too when the pacing lets the next request start
};
