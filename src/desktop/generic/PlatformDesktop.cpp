#include "desktop/PlatformDesktop.h"

#include "platform/ShutdownDesktop.h"

// No backend for this system: without the right to power off nothing is ever touched.
std::unique_ptr<ShutdownDesktop> PlatformDesktop()
{
    return std::make_unique<NoDesktop>();
}
