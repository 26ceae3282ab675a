/*
 * Repeats a check with short sleeps until a steady-clock deadline.
 */
#include "tests/support/Eventually.h"

#include <thread>

namespace ondrel::test {

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // Checked before the deadline, so `done` runs at least once even with a limit of zero.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace ondrel::test
