#include "messages/WaitWithMessages.h"

#include <QEventLoop>
#include <QTimer>

namespace {
constexpr int PollMs = 20;
}

int WaitWithMessages(int timeoutMs, const std::function<bool()>& signalled)
{
    if (signalled && signalled())
        return WaitObject0;
    if (timeoutMs == 0)
        return WaitTimeout;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&loop] { loop.exit(WaitTimeout); });
    if (timeoutMs > 0)
        deadline.start(timeoutMs);
    QTimer poll;
    if (signalled) {
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (signalled())
                loop.exit(WaitObject0);
        });
        poll.start(PollMs);
    }
    return loop.exec();
}
