/*
 * Checks how bytes played are derived from a raw player counter that may wrap at 32 bits or start
 * over. step turns two readings into an increase, and sinceStart adds up the increases since the
 * counter object was built.
 */
#include "core/health/speed/PlayerByteCount.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using namespace ondrel;

namespace {

// Held in 64 bits so that sums near the edges don't overflow. The trailing underscores avoid the
// macros of the same name from cstdint.
constexpr int64_t INT32_MAX_ = 2'147'483'647;
constexpr int64_t INT32_MIN_ = -2'147'483'648;
constexpr int64_t UINT32_MAX_ = 4'294'967'295;

} // namespace

TEST(PlayerByteCount, StepAcrossWrapsAndRestarts) {
    // Both wraps come to 99 up to the top, 1 across and 50 beyond, or 150. A drop that is no wrap
    // means a new stream, so the new reading itself is the step, unless it is negative.
    const struct {
        const char* label;
        int64_t previous;
        int64_t current;
        int64_t step;
    } cases[] = {
        {"grows", 1000, 5000, 4000},
        {"still", 1000, 1000, 0},
        {"signed 32-bit wrap", INT32_MAX_ - 99, INT32_MIN_ + 50, 150},
        {"unsigned 32-bit wrap", UINT32_MAX_ - 99, 50, 150},
        {"restarted counter (new stream)", 900'000'000, 2000, 2000},
        {"restarted at a negative value counts nothing", 5000, -10, 0},
        {"64-bit counter far beyond 32 bits", 10'000'000'000, 10'000'500'000, 500'000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerByteCount::step(c.previous, c.current), c.step) << c.label;
}

TEST(PlayerByteCount, TotalSinceStartAcrossASigned32BitWrap) {
    std::vector<int64_t> readings = {INT32_MAX_ - 1000, INT32_MAX_ - 10, INT32_MIN_ + 990, INT32_MIN_ + 5990};
    size_t next = 0;
    // The first reading is taken at construction as the baseline, which is why the first call
    // returns 990 and not 0. The last reading repeats, so further calls add nothing.
    PlayerByteCount count([&] { return readings[std::min(next++, readings.size() - 1)]; });
    EXPECT_EQ(count.sinceStart(), 990);
    EXPECT_EQ(count.sinceStart(), 1991) << "10 to the top, 1 across, 990 above the bottom";
    EXPECT_EQ(count.sinceStart(), 6991);
    EXPECT_EQ(count.sinceStart(), 6991);
}

TEST(PlayerByteCount, WithoutACounterNothingCounts) {
    PlayerByteCount count({});
    EXPECT_EQ(count.sinceStart(), 0);
}
