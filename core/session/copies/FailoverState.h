#pragma once

#include "core/records/Channel.h"
#include "core/session/copies/VariantIndex.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace ondrel {

// Which copy of a channel the player switches to when the one playing fails, and when
// switching pauses: a chain that starts before the stream ever played may try eight copies, one
// that starts mid-stream one and then a single return to where it began, when what it left may
// have passed; a mid-stream chain that left a dead connection never returns and tries the
// other copies as an entering one does. A chain that finds nothing opens a breaker. Times are
// wall-clock milliseconds.
struct FailoverState {
    static constexpr int maxOnEnter = 8;
    static constexpr int maxMidStream = 1;
    static constexpr int64_t midStreamDelayMs = 7000;
    static constexpr int64_t outageEnterMs = 60000;
    static constexpr int64_t outageMidMs = 30000;
    static constexpr int64_t healthyResetMs = 30000;
    static constexpr int64_t onEnterStallMs = 6000;
    static constexpr int64_t onEnterGreenMs = 12000;

    using Test = std::function<bool(const Channel&)>;
    // Why the stream that plays is left: a stall of a connection that still delivers may pass;
    // a connection that closed, hung or refused will not come back by itself.
    enum class Leave { stalled, dead };

    std::unordered_set<std::string> tried;
    int hops = 0;
    bool chainMidStream = false;
    int64_t midStreamBadSince = 0;
    int64_t healthySince = 0;
    int64_t outageUntil = 0;
    std::optional<Channel> origin;
    bool returnedToOrigin = false;
    // The mid-stream chain left its origin on a dead connection.
    bool originDead = false;

    // The breaker stays as it is: a failed chain keeps pausing across tunes until it expires or
    // a stream progresses.
    void newTune();
    void seed(const std::string& url) { tried.insert(url); }
    bool inChain() const { return hops > 0; }
    bool breakerOpen(int64_t now) const { return now < outageUntil; }

    // The next copy to open, or none: the copies by closeness of number, then the family. Why
    // the playing stream is left counts only when the request starts a chain.
    std::optional<Channel> trySilentFailover(bool midStream, int64_t now, const Channel& current,
                                             const VariantIndex& index, const std::vector<Channel>& family,
                                             const Test& unfit, const std::optional<Channel>& playing,
                                             const Test& refused, Leave leave);
    // Progress closes the breaker; thirty seconds of it end the chain.
    void progressed(int64_t now);
    void buffering() { healthySince = 0; }
    std::optional<Channel> maybeMidStream(int64_t now, bool online, const Channel& current,
                                          const VariantIndex& index, const std::vector<Channel>& family,
                                          const Test& unfit, const std::optional<Channel>& playing,
                                          const Test& refused, Leave leave);

    friend bool operator==(const FailoverState&, const FailoverState&) = default;
};

} // namespace ondrel
