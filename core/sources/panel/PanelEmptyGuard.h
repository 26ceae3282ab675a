#pragma once

#include <cstdint>

namespace ondrel {

// An empty panel answer may remove the panel's playlists only after every answer has been
// empty for ten minutes: one empty answer is often a hiccup of the panel, not a decision.
struct PanelEmptyGuard {
    static constexpr int64_t confirmMs = 600'000;

    struct Decision {
        bool clear = false;
        int64_t since = 0; // first empty answer of the run, 0 = none
        friend bool operator==(const Decision&, const Decision&) = default;
    };

    // since: the first empty answer in a row (0 = none); both in milliseconds since 1970.
    static Decision decide(int64_t since, int64_t now);
};

} // namespace ondrel
