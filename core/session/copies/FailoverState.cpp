/*
 * Picks the next copy to open after a failure and keeps the state of the chain of hops. A request
 * passes the breaker, fixes the kind of chain if it is the first, then takes the first untried
 * candidate within the hop limit. When that yields nothing, the chain may return once to its
 * origin, else it opens the breaker. `progressed` and `newTune` undo this state.
 */
#include "core/session/copies/FailoverState.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace ondrel {
namespace {

// The copies nearest in number first, then the family members not listed yet.
std::vector<Channel> candidates(const Channel& current, const VariantIndex& index,
                                const std::vector<Channel>& family) {
    std::vector<Channel> out = index.duplicates(current);
    // The stable sort keeps the index's order at equal distance: from number 10, copies 12, 8, 11
    // become 11, 12, 8.
    std::stable_sort(out.begin(), out.end(), [&](const Channel& a, const Channel& b) {
        return std::llabs(a.num - current.num) < std::llabs(b.num - current.num);
    });
    // Starting with the current id keeps the channel itself from coming back through its family.
    std::unordered_set<std::string> listed{current.id};
    for (const Channel& c : out)
        listed.insert(c.id);
    for (const Channel& member : family)
        if (!listed.contains(member.id)) out.push_back(member);
    return out;
}

} // namespace

void FailoverState::newTune() {
    tried.clear();
    hops = 0;
    chainMidStream = false;
    midStreamBadSince = 0;
    healthySince = 0;
    origin.reset();
    returnedToOrigin = false;
    originDead = false;
}

std::optional<Channel> FailoverState::trySilentFailover(bool midStream, int64_t now, const Channel& current,
                                                        const VariantIndex& index,
                                                        const std::vector<Channel>& family, const Test& unfit,
                                                        const std::optional<Channel>& playing,
                                                        const Test& refused, Leave leave) {
    if (breakerOpen(now)) return std::nullopt;
    const int h = hops;
    // Later hops keep the kind and origin set here, whatever their own `midStream` and `leave`
    // say.
    if (h == 0) {
        chainMidStream = midStream;
        originDead = midStream && leave == Leave::dead;
        if (midStream) origin = playing;
    }
    // `h` counts the hops already made, so a stalled mid-stream chain searches only at 0, the
    // others from 0 to 7.
    if (h < (chainMidStream && !originDead ? maxMidStream : maxOnEnter)) {
        for (const Channel& candidate : candidates(current, index, family)) {
            if (tried.contains(candidate.streamUrl) || unfit(candidate) || refused(candidate)) continue;
            if (playing && playing->streamUrl == candidate.streamUrl) continue;
            // Marked before it is opened, so the next request moves on to another address if this
            // one fails too.
            tried.insert(candidate.streamUrl);
            hops = h + 1;
            return candidate;
        }
    }
    if (origin && !originDead && !returnedToOrigin && playing && playing->streamUrl != origin->streamUrl &&
        !refused(*origin) && !unfit(*origin)) {
        // The flag allows a single return, and the breaker opened with it blocks further hops for
        // 30 seconds unless the stream progresses first.
        returnedToOrigin = true;
        outageUntil = now + outageMidMs;
        return origin;
    }
    // A first request that finds no copy leaves the breaker shut, as no hop was made.
    if (h > 0) outageUntil = now + (chainMidStream ? outageMidMs : outageEnterMs);
    return std::nullopt;
}

void FailoverState::progressed(int64_t now) {
    midStreamBadSince = 0;
    outageUntil = 0;
    // Zero means no healthy stretch is running. One begun at 100000 ends the chain at the first
    // progress from 130000 on; `buffering` in between starts the count afresh.
    if (healthySince == 0) healthySince = now;
    if (now - healthySince >= healthyResetMs) {
        tried.clear();
        hops = 0;
        chainMidStream = false;
        origin.reset();
        returnedToOrigin = false;
        originDead = false;
    }
}

std::optional<Channel> FailoverState::maybeMidStream(int64_t now, bool online, const Channel& current,
                                                     const VariantIndex& index,
                                                     const std::vector<Channel>& family, const Test& unfit,
                                                     const std::optional<Channel>& playing,
                                                     const Test& refused, Leave leave) {
    // Zero means no trouble is noted. With trouble since 10000 the first hop can come at 17000,
    // and being offline holds it back.
    if (midStreamBadSince == 0 || now - midStreamBadSince < midStreamDelayMs || !online) return std::nullopt;
    return trySilentFailover(true, now, current, index, family, unfit, playing, refused, leave);
}

} // namespace ondrel
