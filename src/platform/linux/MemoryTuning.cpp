#include "platform/MemoryTuning.h"

#include <malloc.h>
#include <sys/mman.h>

void TuneMemoryAllocator()
{
    // Blocks below 64 MB come from the heap (one stock's file and its working copies); whole
    // downloads above that are still mapped and given back when done. Up to 256 MB of freed heap
    // stays for the next file instead of being returned after each one.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    // One heap for every thread: the conversion's workers fill buffers that this thread frees,
    // and a heap of their own kept those megabytes on top of the others (a 100,000-code run
    // peaked 20 MB higher). Small blocks still come from each thread's own cache.
    mallopt(M_ARENA_MAX, 1);
}

void AdviseLargeBuffer(void* data, qsizetype bytes)
{
    // Only whole large pages inside the buffer can be advised.
    constexpr quintptr kLargePage = 2 * 1024 * 1024;
    const quintptr begin = (quintptr(data) + kLargePage - 1) & ~(kLargePage - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~(kLargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
