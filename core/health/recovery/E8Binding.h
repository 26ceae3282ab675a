#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

// Ties a running speed test to the stall it was started for.
struct E8Binding {
    std::optional<std::string> channelId;
    int64_t stallAt = 0;
    int testId = 0;
    std::optional<std::string> rule; // the chain rule that started the test

    friend bool operator==(const E8Binding&, const E8Binding&) = default;
};

} // namespace ondrel
