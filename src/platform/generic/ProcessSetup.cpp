#include "platform/ProcessSetup.h"

void IgnoreWriteSignals() {}

bool X11DisplayReachable(const char*)
{
    return true;
}

QString PasswordDatabaseHome()
{
    return {};
}
