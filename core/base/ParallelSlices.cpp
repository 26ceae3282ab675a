#include "core/base/ParallelSlices.h"

#include "core/base/CpuCount.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <future>
#include <mutex>
#include <vector>

namespace ondrel {

namespace {

// With one CPU, helper threads only add their start and switches: every slice runs here, in
// order, and an exception is passed on as the threaded run would (lowest slice, after all ran).
void runInOrder(size_t count, const std::function<void(size_t)>& work,
                const std::function<void(size_t)>& done) {
    std::exception_ptr first;
    for (size_t k = 0; k < count; ++k) {
        try {
            work(k);
            if (!first && done) done(k);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

// The shared state of runPiecesInOrder: which pieces have ended, and how.
class PieceBoard {
public:
    PieceBoard(size_t count, const std::function<void(size_t)>& work)
        : work_(work)
        , ended_(count, 0)
        , errors_(count) {}

    // Starts the lowest piece not yet started and runs it to its end; false when none is left.
    // After a failure the pieces still claimed end at once, without running.
    bool runNext() {
        const size_t k = next_.fetch_add(1, std::memory_order_relaxed);
        if (k >= ended_.size()) return false;
        if (!stopped_.load(std::memory_order_acquire)) {
            try {
                work_(k);
            } catch (...) {
                errors_[k] = std::current_exception();
                stop();
            }
        }
        {
            const std::lock_guard lock(mutex_);
            ended_[k] = 1;
        }
        changed_.notify_all();
        return true;
    }

    // Until piece k has ended, runs later pieces here, then waits.
    void waitFor(size_t k) {
        while (!hasEnded(k))
            if (!runNext()) {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return ended_[k] != 0; });
            }
    }

    void stop() { stopped_.store(true, std::memory_order_release); }
    const std::exception_ptr& error(size_t k) const { return errors_[k]; }
    size_t count() const { return ended_.size(); }

private:
    bool hasEnded(size_t k) {
        const std::lock_guard lock(mutex_);
        return ended_[k] != 0;
    }

    const std::function<void(size_t)>& work_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<char> ended_;
    std::vector<std::exception_ptr> errors_;
};

} // namespace

void runPiecesInOrder(size_t count, size_t threads, const std::function<void(size_t)>& work,
                      const std::function<void(size_t)>& done) {
    threads = std::min({threads, count, usableCpus()});
    if (threads <= 1) {
        runInOrder(count, work, done);
        return;
    }
    PieceBoard board(count, work);
    std::vector<std::future<void>> helpers;
    helpers.reserve(threads - 1);
    for (size_t t = 1; t < threads; ++t)
        helpers.push_back(std::async(std::launch::async, [&board] {
            while (board.runNext()) {
            }
        }));
    std::exception_ptr first;
    for (size_t k = 0; k < count; ++k) {
        board.waitFor(k);
        if (board.error(k)) break;
        try {
            if (done) done(k);
        } catch (...) {
            first = std::current_exception();
            board.stop();
            break;
        }
    }
    board.stop();
    for (std::future<void>& helper : helpers)
        helper.get();
    for (size_t k = 0; k < count && !first; ++k)
        first = board.error(k);
    if (first) std::rethrow_exception(first);
}

size_t sliceCount(size_t n, size_t minPerSlice) {
    return std::min<size_t>({usableCpus(), 8, n / std::max<size_t>(1, minPerSlice) + 1});
}

void runSlices(size_t count, const std::function<void(size_t)>& work,
               const std::function<void(size_t)>& done) {
    if (count == 0) return;
    if (count > 1 && usableCpus() == 1) {
        runInOrder(count, work, done);
        return;
    }
    // A future made by std::async waits for its thread when it is destroyed, so no helper
    // outlives this call, whatever throws.
    std::vector<std::future<void>> helpers;
    helpers.reserve(count - 1);
    for (size_t k = 1; k < count; ++k)
        helpers.push_back(std::async(std::launch::async, [&work, k] { work(k); }));
    std::exception_ptr first;
    try {
        work(0);
        if (done) done(0);
    } catch (...) {
        first = std::current_exception();
    }
    for (size_t k = 1; k < count; ++k) {
        try {
            helpers[k - 1].get();
            if (!first && done) done(k);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

void forEachSlice(size_t n, size_t minPerSlice, const std::function<void(size_t, size_t)>& work) {
    const size_t slices = sliceCount(n, minPerSlice);
    if (slices <= 1) {
        work(0, n);
        return;
    }
    const size_t step = (n + slices - 1) / slices;
    runSlices(slices, [&](size_t k) { work(std::min(n, k * step), std::min(n, (k + 1) * step)); });
}

} // namespace ondrel
