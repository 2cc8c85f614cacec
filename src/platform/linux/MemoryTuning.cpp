#include "platform/MemoryTuning.h"

#include <malloc.h>

void TuneMemoryAllocator()
{
    // Blocks below 64 MB come from the heap (one stock's file and its working copies); whole
    // downloads above that are still mapped and given back when done. Up to 256 MB of freed heap
    // stays for the next file instead of being returned after each one.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}
