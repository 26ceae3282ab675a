#pragma once

#include <chrono>
#include <functional>

namespace ondrel::test {

// Polls `done` every 10 ms until it holds or `limit` has passed; answers whether it held.
bool eventually(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(10));

} // namespace ondrel::test
