#pragma once

#include <optional>
#include <string_view>

namespace ondrel {

// Whether the copy that came to play is remembered for the channel: not when the chain began
// with a first open that merely took too long, as the channel's own source may be fine.
struct FailoverMemoryRule {
    bool timedOut = false;

    void newTune() { timedOut = false; }
    // True when the hop came from a time-out without an HTTP error.
    bool firstFrameTimeout(bool httpError) {
        if (!httpError) timedOut = true;
        return !httpError;
    }
    bool remember(std::optional<std::string_view> current, std::string_view own) const {
        return current && *current != own && !timedOut;
    }

    friend bool operator==(const FailoverMemoryRule&, const FailoverMemoryRule&) = default;
};

} // namespace ondrel
