#include "platform/StopSignals.h"

// No stop signals on this system: the program stops only when asked in its window.
StopSignals::StopSignals(QObject* parent) : QObject(parent) {}

StopSignals::~StopSignals() = default;

void StopSignals::Drain() {}
