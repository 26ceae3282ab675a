#include "core/base/FreeMemory.h"

#include "tests/support/ResidentMemory.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ondrel {
namespace {

#if defined(__GLIBC__)
// Bytes of the blocks that have pages of their own.
size_t mappedBytes() {
    return mallinfo2().hblkhd;
}

// A large buffer freed must not draw later, smaller large buffers into the arenas, where they
// would stay resident once freed.
TEST(ConfigureHeap, LargeBlocksKeepPagesOfTheirOwnAfterALargerOneIsFreed) {
    ONDREL_SKIP_UNLESS_RESIDENT_MEMORY_MEASURABLE();
    configureHeap();
    struct Free {
        void operator()(char* block) const { std::free(block); }
    };
    using Block = std::unique_ptr<char, Free>;
    // Touched, so the compiler keeps the allocation.
    const auto made = [](size_t size) {
        Block block{static_cast<char*>(std::malloc(size))};
        if (block) *static_cast<volatile char*>(block.get()) = 1;
        return block;
    };
    made(size_t{16} << 20).reset();

    for (const size_t size : {heapMapThreshold, size_t{4} << 20, size_t{12} << 20}) {
        const size_t before = mappedBytes();
        const Block block = made(size);
        ASSERT_NE(block, nullptr);
        EXPECT_GE(mappedBytes() - before, size) << size;
    }
}
#endif

} // namespace
} // namespace ondrel
