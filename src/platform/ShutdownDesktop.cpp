#include "platform/ShutdownDesktop.h"

namespace {
NoDesktop g_none;
ShutdownDesktop* g_desktop = &g_none;
}  // namespace

ShutdownDesktop& shutdownDesktop()
{
    return *g_desktop;
}

void installShutdownDesktop(ShutdownDesktop* desktop)
{
    g_desktop = desktop ? desktop : &g_none;
}
