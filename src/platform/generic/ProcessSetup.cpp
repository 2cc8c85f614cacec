#include "platform/ProcessSetup.h"

void IgnoreFileSizeSignal() {}

bool X11DisplayReachable(const char*)
{
    return true;
}
