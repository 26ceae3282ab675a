/*
 * Checks the helpers that spread work over threads. forEachSlice hands out index ranges, while
 * runSlices and runPiecesInOrder run numbered pieces and then call done for them on the calling
 * thread, in rising order. The tests also fix what happens on failure: the exception of the lowest
 * failing piece reaches the caller, after the started pieces have ended.
 */
#include "core/base/ParallelSlices.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace ondrel;

TEST(ParallelSlices, EveryEntryIsVisitedOnceWhateverTheLength) {
    for (size_t n : {size_t{0}, size_t{1}, size_t{7}, size_t{999}, size_t{1000}, size_t{12345}}) {
        // Atomic because slices may run at the same time; the counters start at zero, so a gap
        // shows as 0 and an overlap as 2.
        std::vector<std::atomic<int>> seen(n);
        forEachSlice(n, 100, [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i)
                ++seen[i];
        });
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(seen[i].load(), 1) << "n=" << n << " i=" << i;
    }
}

TEST(ParallelSlices, SliceCountIsBoundedByLengthAndEight) {
    // An empty range still counts as one slice.
    EXPECT_EQ(sliceCount(0, 100), 1u);
    EXPECT_EQ(sliceCount(99, 100), 1u);
    EXPECT_LE(sliceCount(1'000'000, 1), 8u);
    EXPECT_GE(sliceCount(1'000'000, 1), 1u);
}

TEST(ParallelSlices, DoneRunsOnTheCallerInSliceOrder) {
    // The vector has no lock, which is fine only because done runs on this thread alone.
    std::vector<size_t> order;
    runSlices(
        6, [](size_t) {}, [&](size_t k) { order.push_back(k); });
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
}

TEST(ParallelSlices, AHelperThreadsExceptionReachesTheCaller) {
    std::atomic<int> finished{0};
    auto run = [&] {
        runSlices(4, [&](size_t k) {
            if (k == 2) throw std::runtime_error("slice 2");
            ++finished;
        });
    };
    EXPECT_THROW(run(), std::runtime_error);
    // Every other slice ran to its end before the exception was passed on.
    EXPECT_EQ(finished.load(), 3);
}

TEST(ParallelSlices, TheLowestSlicesExceptionWins) {
    try {
        // All three slices throw, so the one reported must depend on the slice number and not on
        // which thread failed first.
        runSlices(3, [](size_t k) { throw std::runtime_error("slice " + std::to_string(k)); });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "slice 0");
    }
}

TEST(ParallelSlices, PiecesInOrderRunEachOnceAndAreDoneOnTheCallerInOrder) {
    constexpr size_t count = 50;
    std::vector<std::atomic<int>> ran(count);
    std::vector<size_t> order;
    const std::thread::id caller = std::this_thread::get_id();
    bool doneOnCaller = true;
    runPiecesInOrder(
        count, 3, [&](size_t k) { ++ran[k]; },
        [&](size_t k) {
            doneOnCaller = doneOnCaller && std::this_thread::get_id() == caller;
            // Every piece up to k has ended.
            for (size_t j = 0; j <= k; ++j)
                ASSERT_EQ(ran[j].load(), 1) << "piece " << j << " at done " << k;
            // A failed assertion above leaves only this lambda and skips the push, so the size
            // check below would fail as well.
            order.push_back(k);
        });
    EXPECT_TRUE(doneOnCaller);
    ASSERT_EQ(order.size(), count);
    for (size_t k = 0; k < count; ++k) {
        EXPECT_EQ(order[k], k);
        EXPECT_EQ(ran[k].load(), 1) << "piece " << k;
    }
}

TEST(ParallelSlices, APiecesExceptionStopsTheDoneCallsAndReachesTheCallerAfterEveryStartedPiece) {
    std::atomic<int> running{0};
    std::vector<size_t> done;
    try {
        runPiecesInOrder(
            20, 4,
            [&](size_t k) {
                // The count is lowered again before the throw. A value other than 0 in the handler
                // would therefore mean that a piece was still running when the exception was
                // passed on.
                ++running;
                const bool fails = k == 7;
                --running;
                if (fails) throw std::runtime_error("piece 7");
            },
            [&](size_t k) { done.push_back(k); });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "piece 7");
        EXPECT_EQ(running.load(), 0);
    }
    // Later pieces may have run beside piece 7, but done must not be called for them.
    EXPECT_EQ(done, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(ParallelSlices, TheLowestPiecesExceptionWins) {
    try {
        // The empty last argument means that there is no done callback.
        runPiecesInOrder(8, 3, [](size_t k) { throw std::runtime_error("piece " + std::to_string(k)); }, {});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "piece 0");
    }
}

TEST(ParallelSlices, AnExceptionOfDoneEndsThePieces) {
    std::vector<size_t> done;
    try {
        runPiecesInOrder(
            10, 2, [](size_t) {},
            [&](size_t k) {
                // Recorded before the throw, so 3 belongs to the expected list and 4 to 9 must not
                // follow.
                done.push_back(k);
                if (k == 3) throw std::runtime_error("done 3");
            });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "done 3");
    }
    EXPECT_EQ(done, (std::vector<size_t>{0, 1, 2, 3}));
}
