#include "platform/MemoryTuning.h"

// The system allocator's defaults serve on platforms without a tuning of their own.
void TuneMemoryAllocator() {}

void AdviseLargeBuffer(void*, qsizetype) {}
