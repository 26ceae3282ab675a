/*
 * Narrows the calling thread to one CPU and checks that the CPU count and the slice helpers follow
 * that limit; the parsing of quota text is checked apart from it. A scope object holds the
 * narrowing, so the old CPU set comes back even when a test leaves early. The callbacks write to
 * plain containers and counters without a lock, which relies on everything running on the caller.
 */
#include "core/base/CpuCount.h"

#include "core/base/ParallelSlices.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <set>
#include <stdexcept>
#include <thread>

using namespace ondrel;

namespace {

// Narrows the calling thread to its first allowed CPU and gives the old set back at the end.
class OneCpu {
public:
    OneCpu() {
        if (sched_getaffinity(0, sizeof(saved_), &saved_) != 0) throw std::runtime_error("affinity");
        cpu_set_t one;
        CPU_ZERO(&one);
        // CPU 0 may be outside the allowed set, so the first allowed one is searched for: from {2,
        // 3} it takes 2.
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &one);
                break;
            }
        if (sched_setaffinity(0, sizeof(one), &one) != 0) throw std::runtime_error("affinity");
    }
    ~OneCpu() { sched_setaffinity(0, sizeof(saved_), &saved_); }
    OneCpu(const OneCpu&) = delete;
    OneCpu& operator=(const OneCpu&) = delete;

private:
    cpu_set_t saved_;
};

} // namespace

TEST(CpuCount, FollowsTheCpuSetNotTheMachine) {
    // Taken before narrowing; a count remembered from this call would fail the check for 1 on a
    // machine with more CPUs.
    const size_t before = usableCpus();
    {
        const OneCpu narrowed;
        EXPECT_EQ(usableCpus(), 1u);
        EXPECT_EQ(sliceCount(1'000'000, 1), 1u);
    }
    EXPECT_EQ(usableCpus(), before);
}

TEST(CpuCount, WithOneCpuEverySliceRunsOnTheCaller) {
    const OneCpu narrowed;
    std::set<std::thread::id> threads;
    std::vector<size_t> order;
    runSlices(
        4, [&](size_t) { threads.insert(std::this_thread::get_id()); },
        [&](size_t k) { order.push_back(k); });
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3}));
    size_t pieces = 0;
    forEachSlice(1'000'000, 1, [&](size_t, size_t) { ++pieces; });
    EXPECT_EQ(pieces, 1u);
}

TEST(CpuCount, WithOneCpuEveryPieceInOrderRunsOnTheCaller) {
    const OneCpu narrowed;
    std::set<std::thread::id> threads;
    std::vector<size_t> order;
    runPiecesInOrder(
        6, 4, [&](size_t) { threads.insert(std::this_thread::get_id()); },
        [&](size_t k) { order.push_back(k); });
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
}

TEST(CpuCount, WithOneCpuTheLowestSlicesExceptionWinsAfterEverySliceRan) {
    const OneCpu narrowed;
    int ran = 0;
    try {
        // Slices 1 and 2 both throw; three runs show that the first throw does not stop the last
        // slice.
        runSlices(3, [&](size_t k) {
            ++ran;
            if (k > 0) throw std::runtime_error("slice " + std::to_string(k));
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "slice 1");
    }
    EXPECT_EQ(ran, 3);
}

// Quota over period, rounded up: 150000 / 100000 is 1.5 and gives 2, 50000 / 100000 gives 1.
// "max", empty text and a zero period give no count.
TEST(CpuCount, TheCgroupQuotaRoundsUpToWholeCpus) {
    EXPECT_EQ(cpusOfQuota("max 100000\n"), std::nullopt);
    EXPECT_EQ(cpusOfQuota("100000 100000\n"), 1u);
    EXPECT_EQ(cpusOfQuota("150000 100000\n"), 2u);
    EXPECT_EQ(cpusOfQuota("50000 100000"), 1u);
    EXPECT_EQ(cpusOfQuota(""), std::nullopt);
    EXPECT_EQ(cpusOfQuota("12 0"), std::nullopt);
}
