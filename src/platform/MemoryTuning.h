#pragma once

// Called once at program start. Tunes the memory allocator for the output stage, which builds
// and drops buffers of a few megabytes for every file it writes: kept in the heap they are used
// again, instead of being mapped fresh from the system and faulted in for every file.
void TuneMemoryAllocator();
