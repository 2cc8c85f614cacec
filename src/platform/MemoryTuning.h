#pragma once

#include <QtGlobal>

// Called once at program start. Tunes the memory allocator for the output stage, which builds
// and drops buffers of a few megabytes for every file it writes: kept in the heap they are used
// again, instead of being mapped fresh from the system and faulted in for every file.
void TuneMemoryAllocator();

// Tells the system that a large buffer about to be filled (hundreds of megabytes) is best backed
// by large pages: far fewer page faults when it is first written.
void AdviseLargeBuffer(void* data, qsizetype bytes);
