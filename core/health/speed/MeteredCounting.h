#pragma once

#include <cstdint>
#include <functional>

namespace ondrel {

// Remembers the last test id that was counted, so that one test is counted once.
class MeteredTestOnce {
public:
    bool firstTime(int64_t testId);
    int64_t lastId = -1;
};

// Counting the verdict tests started on a metered network.
struct MeteredCounting {
    // On a metered network and a new test id: remembers it, calls mark, true.
    static bool onTestStart(bool metered, int64_t testId, MeteredTestOnce& once,
                            const std::function<void()>& mark);
    static bool countAtStart(bool metered, int64_t testId, MeteredTestOnce& once);
};

} // namespace ondrel
