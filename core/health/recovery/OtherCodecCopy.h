#pragma once

#include <functional>

namespace ondrel {

// Switches to a copy with another codec after repeated decoder errors; a copy that took over
// is marked suspect.
struct OtherCodecCopy {
    struct Outcome {
        bool switched = false;
        bool markSuspect = false;
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    // doSwitch is called only for a repeat in a context that is still valid; an empty one
    // switches nothing.
    static Outcome run(bool repeat, bool contextStillValid, const std::function<bool()>& doSwitch);
};

} // namespace ondrel
