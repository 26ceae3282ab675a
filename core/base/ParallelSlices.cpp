#include "core/base/ParallelSlices.h"

#include "core/base/CpuCount.h"

#include <algorithm>
#include <exception>
#include <future>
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

} // namespace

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
