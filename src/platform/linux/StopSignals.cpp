#include "platform/StopSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int Stopping[] = {SIGTERM, SIGINT};

// Where the handler writes its byte; the one thing it shares with the rest of the program.
volatile sig_atomic_t g_wakeEnd = -1;

void SetDisposition(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // While the handler runs the other stop signal waits, and then finds the default in place.
    for (const int other : Stopping)
        sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// Only what may be done in a signal handler: the defaults back in place, so that the next
// signal ends the program at once, and one byte into the pipe to wake the event loop.
void OnStopSignal(int)
{
    const int saved = errno;
    for (const int signal : Stopping)
        SetDisposition(signal, SIG_DFL);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_wakeEnd, &byte, 1);
    errno = saved;
}

bool Ignored(int signal)
{
    struct sigaction current = {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}
}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    int ends[2];
    // Without the pipe the signals keep their defaults: they end the program as before.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    g_wakeEnd = m_writeEnd;
    m_notifier = new QSocketNotifier(qintptr(m_readEnd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        Drain();
        Q_EMIT stopAsked();
    });
    for (const int signal : Stopping) {
        if (!Ignored(signal))
            SetDisposition(signal, OnStopSignal);
    }
}

StopSignals::~StopSignals()
{
    if (m_writeEnd < 0)
        return;
    for (const int signal : Stopping) {
        if (!Ignored(signal))
            SetDisposition(signal, SIG_DFL);
    }
    g_wakeEnd = -1;
    delete m_notifier;
    close(m_readEnd);
    close(m_writeEnd);
}

void StopSignals::Drain()
{
    char bytes[16];
    while (read(m_readEnd, bytes, sizeof bytes) > 0) {
    }
}
