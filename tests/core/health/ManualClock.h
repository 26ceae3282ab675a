#pragma once

#include <cstdint>
#include <functional>

namespace ondrel::testing {

// A millisecond clock the test moves by hand.
struct ManualClock {
    int64_t now = 0;
    std::function<int64_t()> fn() {
        return [this] { return now; };
    }
};

} // namespace ondrel::testing
