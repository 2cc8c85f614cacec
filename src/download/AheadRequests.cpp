#include "download/AheadRequests.h"

#include "state/AppState.h"

#include <QEventLoop>

#include <algorithm>
#include <utility>

AheadRequests::AheadRequests(const AppState& state, HttpSession& session, int atOnce, CodeAt codeAt)
    : m_state(state), m_session(session), m_atOnce(atOnce), m_codeAt(std::move(codeAt))
{
    m_paced.setSingleShot(true);
    m_paced.callOnTimeout([this] {
        if (m_waiting)
            m_waiting->quit();
    });
}

void AheadRequests::fill(qsizetype turn, qsizetype last)
{
    if (m_atOnce <= 1)
        return;  // one code after another: each is asked at its turn, straight into the download file
    const qsizetype windowEnd = std::min(last, turn + 2 * qsizetype(m_atOnce) - 1);
    for (qsizetype i = turn; i <= windowEnd && underWay() < m_atOnce; ++i) {
        if (m_asked.contains(i))
            continue;
        const std::optional<AheadCode> code = m_codeAt(i);
        if (!code)
            continue;
        if (const qint64 wait = m_session.msUntilStart(); wait > 0) {
            m_paced.start(int(wait));
            return;
        }
        ask(i, *code);
    }
}

void AheadRequests::ask(qsizetype i, const AheadCode& code)
{
    auto asked = std::make_unique<AskedAhead>();
    asked->part.setFileTemplate(m_state.strTempPad + QStringLiteral("part-XXXXXX"));
    AskedAhead* held = asked.get();
    held->request = m_session.Start(
        code.url, m_state.sUserAgent,
        [this, held, tag = code.tag](QByteArray utf8) { return receive(*held, tag, std::move(utf8)); },
        [this] {
            if (m_waiting)
                m_waiting->quit();
        });
    m_asked.emplace(i, std::move(asked));
}

bool AheadRequests::receive(AskedAhead& asked, const QString& tag, QByteArray utf8)
{
    if (asked.writer)
        return asked.writer->add(std::move(utf8));
    if (asked.held.isEmpty())
        asked.held = std::move(utf8);  // an answer mostly comes in one or two parts: taken over, not copied
    else
        asked.held += utf8;
    // Where no part file can be made the answer stays in memory: the answer limit bounds it.
    if (asked.held.size() <= AskedAhead::HeldBytes || !asked.part.open())
        return true;
    asked.writer.emplace(m_state, asked.part, tag);
    return asked.writer->add(std::exchange(asked.held, QByteArray()));
}

AskedAhead* AheadRequests::find(qsizetype i)
{
    const auto at = m_asked.find(i);
    return at == m_asked.end() ? nullptr : at->second.get();
}

void AheadRequests::waitFor(qsizetype i, qsizetype last, const std::function<void()>& answered)
{
    const AskedAhead* awaited = find(i);
    QEventLoop loop;
    m_waiting = &loop;
    while (awaited && !awaited->request->finished()) {
        loop.exec();
        fill(i, last);
        answered();
    }
    m_waiting = nullptr;
}

void AheadRequests::markWaited()
{
    for (auto& [index, asked] : m_asked)
        asked->waitedSince = true;
}

qsizetype AheadRequests::finishedFrom(qsizetype i) const
{
    return std::count_if(m_asked.lower_bound(i), m_asked.end(),
                         [](const auto& entry) { return entry.second->request->finished(); });
}

int AheadRequests::underWay() const
{
    return int(std::count_if(m_asked.begin(), m_asked.end(),
                             [](const auto& entry) { return !entry.second->request->finished(); }));
}
