/*
 * Routes the bytes of a manual speed test to the attached receiver or, without one, into the
 * stored budget text. One process-wide mutex guards both the receiver slot and the update of that
 * text. It is not recursive, so code that holds it must not call attach(), detach() or attached().
 */
#include "core/health/speed/ManualTestResults.h"

#include "core/base/Clock.h"
#include "core/health/speed/ByteBudget.h"
#include "core/prefs/Preferences.h"

#include <algorithm>
#include <mutex>

namespace ondrel::ManualTestResults {

namespace {

std::mutex& lock() {
    static std::mutex shared;
    return shared;
}

std::weak_ptr<Sink>& slot() {
    static std::weak_ptr<Sink> sink;
    return sink;
}

// The returned pointer keeps the receiver alive during the call made after the lock is released,
// even if its owner lets go meanwhile.
std::shared_ptr<Sink> attached() {
    std::lock_guard guard(lock());
    return slot().lock();
}

} // namespace

void attach(const std::shared_ptr<Sink>& sink) {
    std::lock_guard guard(lock());
    slot() = sink;
}

void detach(const std::shared_ptr<Sink>& sink) {
    std::lock_guard guard(lock());
    // If B has replaced A, a late detach of A leaves B in place.
    if (slot().lock() == sink) slot().reset();
}

void deliver(int64_t bytes, std::optional<bool> normal, const std::function<void(int64_t)>& persist) {
    const int64_t counted = std::max<int64_t>(bytes, 0);
    if (const auto sink = attached()) {
        sink->onManualTest(counted, normal);
    } else if (bytes > 0 && persist) {
        persist(counted);
    }
}

void record(int64_t bytes, std::optional<bool> normal, Preferences& ud) {
    deliver(bytes, normal, [&ud](int64_t n) {
        // The read-modify-write of the stored budget is serialised with every other manual test.
        std::lock_guard guard(lock());
        // attached() has released the mutex by now, so taking it again cannot deadlock. Without
        // it, two tests of 50 MB could both read 100 MB and both store 150.
        const auto text = ud.text(BUDGET_KEY);
        ud.set(BUDGET_KEY,
               appendBytes(text ? std::optional<std::string_view>(*text) : std::nullopt, n, Clock::system()));
    });
}

std::string appendBytes(std::optional<std::string_view> text, int64_t bytes, const Clock& clock) {
    ByteBudget budget(clock);
    // Must come before add(), since decoding replaces the whole state and would discard the new
    // bytes.
    budget.decode(text);
    budget.add(bytes);
    return budget.encode();
}

} // namespace ondrel::ManualTestResults
