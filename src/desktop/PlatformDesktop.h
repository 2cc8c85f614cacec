#pragma once

#include <memory>

class ShutdownDesktop;

// The desktop of the system the program runs on (one implementation per system).
std::unique_ptr<ShutdownDesktop> PlatformDesktop();
