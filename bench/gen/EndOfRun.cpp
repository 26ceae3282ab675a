/*
 * Keeps the handed-over work in a list built on first use and runs it as a stack.
 */
#include "bench/gen/EndOfRun.h"

#include <utility>
#include <vector>

namespace ondrel::bench {
namespace {

std::vector<std::function<void()>>& pending() {
    static std::vector<std::function<void()>> work;
    return work;
}

} // namespace

void atEndOfRun(std::function<void()> work) {
    pending().push_back(std::move(work));
}

void endRun() {
    std::vector<std::function<void()>>& work = pending();
    while (!work.empty()) {
        // Taken off the list before the call, so work that hands in more work is followed by it.
        const std::function<void()> last = std::move(work.back());
        work.pop_back();
        last();
    }
}

} // namespace ondrel::bench
