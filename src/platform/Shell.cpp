#include "platform/Shell.h"

namespace {
// Headless runs never start another program.
class NoShell : public Shell {
public:
    bool openUrl(const QUrl&) override { return false; }
};

NoShell g_none;
Shell* g_shell = &g_none;
}  // namespace

Shell& shell()
{
    return *g_shell;
}

void installShell(Shell* s)
{
    g_shell = s ? s : &g_none;
}
