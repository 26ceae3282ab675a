#include "core/base/FreeMemory.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ondrel {

void returnFreeMemory() noexcept {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void configureHeap() noexcept {
#if defined(__GLIBC__)
    // Four keeps parallel work from waiting on one lock while the workers' freed memory is
    // mostly reused rather than held in arenas of their own.
    mallopt(M_ARENA_MAX, 4);
    // A fixed threshold: by default each large block freed raises it to that block's size, so
    // the sync's later buffers and batches land in the arenas and stay resident once freed.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(heapMapThreshold));
#endif
}

} // namespace ondrel
