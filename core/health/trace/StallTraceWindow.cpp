/*
 * Classifies a stall from playback ticks in stages. referenceBuffer gives the usual buffer level,
 * which fixes where the window starts; the loading ticks inside it are then reduced to an active
 * share, delivery ratios against the required rate, a trailing idle run and a count of short gaps.
 * Ordered tests on these numbers pick the class, and the numbers are returned with it.
 */
#include "core/health/trace/StallTraceWindow.h"

#include <algorithm>
#include <vector>

namespace ondrel {

namespace {

constexpr size_t MEDIAN_TICKS = 60;
constexpr size_t MEDIAN_MIN = 20;
constexpr double DRAIN_SHARE = 0.8;
constexpr double ACTIVE_P = 0.7;
constexpr size_t CLIFF_Z = 3;
constexpr size_t PRE_MIN_ACTIVE = 3;
constexpr size_t PRE_FALLBACK_TICKS = 5;
constexpr size_t GAP_MAX = 3;
constexpr size_t MIN_GAPS = 2;

// The buffer the player normally holds: the median of recent playing ticks, or the largest
// buffer seen when too few ticks were playing.
double referenceBuffer(std::span<const StallTick> ticks) {
    std::vector<int64_t> playing;
    for (const StallTick& t : ticks)
        if (t.playing) playing.push_back(t.bufferedMs);
    // Ticks are oldest first, so this keeps the newest 60. It must run before the sort, which
    // loses the time order.
    if (playing.size() > MEDIAN_TICKS) playing.erase(playing.begin(), playing.end() - MEDIAN_TICKS);
    if (playing.size() >= MEDIAN_MIN) {
        std::sort(playing.begin(), playing.end());
        const size_t mid = playing.size() / 2;
        if (playing.size() % 2 == 1) return static_cast<double>(playing[mid]);
        return (static_cast<double>(playing[mid - 1]) + static_cast<double>(playing[mid])) / 2.0;
    }
    // Needs at least one tick; classify returns early on an empty span.
    int64_t largest = ticks.front().bufferedMs;
    for (const StallTick& t : ticks)
        largest = std::max(largest, t.bufferedMs);
    return static_cast<double>(largest);
}

size_t trailingIdle(const std::vector<StallTick>& ticks) {
    size_t z = 0;
    while (z < ticks.size() && !ticks[ticks.size() - 1 - z].hasBytes())
        ++z;
    return z;
}

TraceWindow unclear(size_t n) {
    return TraceWindow{StallTrace::U, 0, 0, 0, 0, 0, static_cast<int64_t>(n), false};
}

} // namespace

// Total bytes over total time, so longer ticks weigh more than they would in a mean of tick rates.
double StallTraceWindow::rate(std::span<const StallTick> ticks) {
    double bytes = 0;
    double ms = 0;
    for (const StallTick& t : ticks) {
        bytes += static_cast<double>(t.bytes);
        ms += static_cast<double>(t.dMs);
    }
    if (ticks.empty() || ms <= 0) return 0;
    return bytes * 8.0 / ms;
}

TraceWindow StallTraceWindow::classify(std::span<const StallTick> ticks, double rKbps, bool defaultR) {
    // Written as a negation so that a NaN rate is rejected as well as zero and negative ones.
    if (ticks.empty() || !(rKbps > 0)) return unclear(0);

    // The window starts after the last tick (the final one excepted) that still held most
    // of the usual buffer.
    const double ref = referenceBuffer(ticks);
    const size_t count = ticks.size();
    size_t start = 0;
    // The body first sees index count - 2, as i is lowered by the test itself. With a single tick
    // it doesn't run and start stays 0.
    for (size_t i = count >= 2 ? count - 1 : 0; i-- > 0;) {
        if (static_cast<double>(ticks[i].bufferedMs) >= DRAIN_SHARE * ref) {
            start = i + 1;
            break;
        }
    }
    // The end of the window is fixed, so both limits move only the start: 40 ticks with start 2
    // begin at 10, and 12 ticks with start 11 begin at 7.
    if (count - start > MAX_WINDOW) start = count - MAX_WINDOW;
    if (count - start < MIN_WINDOW) start = count < MIN_WINDOW ? 0 : count - MIN_WINDOW;

    std::vector<StallTick> v;
    for (size_t i = start; i < count; ++i)
        if (ticks[i].loading) v.push_back(ticks[i]);
    const size_t n = v.size();
    if (n < MIN_N) return unclear(n);

    const auto withData = std::count_if(v.begin(), v.end(), [](const StallTick& t) { return t.hasBytes(); });
    const double p = static_cast<double>(withData) / static_cast<double>(n);
    // Idle ticks count here, so a long silence lowers rho; rhoPre below leaves the trailing ones
    // out.
    const double rho = rate(v) / rKbps;

    size_t z = trailingIdle(v);
    const size_t a = n - z;

    double rhoPre = 0;
    if (a >= PRE_MIN_ACTIVE) {
        rhoPre = rate(std::span<const StallTick>(v.data(), a)) / rKbps;
    } else {
        // Too little delivery inside the window: judge the last active ticks before it.
        std::vector<StallTick> all;
        for (const StallTick& t : ticks)
            if (t.loading) all.push_back(t);
        // Cutting the idle tail makes the last tick left one with data. If none had data the list
        // is empty and the rate is 0.
        all.resize(all.size() - trailingIdle(all));
        const size_t from = all.size() > PRE_FALLBACK_TICKS ? all.size() - PRE_FALLBACK_TICKS : 0;
        rhoPre = rate(std::span<const StallTick>(all).subspan(from)) / rKbps;
    }

    size_t g = 0;
    if (a == 0) {
        z = n;
    } else {
        size_t run = 0;
        for (size_t i = 0; i < a; ++i) {
            if (!v[i].hasBytes()) {
                ++run;
                continue;
            }
            // A gap counts only once data ends it, and longer runs are ignored. Data, idle, idle,
            // data, idle, data gives 2.
            if (run >= 1 && run <= GAP_MAX) ++g;
            run = 0;
        }
    }

    // A guessed R lowers the upper bound for starvation: with p at 0.8, a rho of 0.8 is A for a
    // known R but not for a guessed one.
    const double w = defaultR ? STARVE_HI_DEFAULT_R : STARVE_HI;
    const bool anyData =
        std::any_of(ticks.begin(), ticks.end(), [](const StallTick& t) { return t.hasBytes(); });
    StallTrace trace = StallTrace::U;
    // The cliff comes first, since its idle tail also lowers p and rho and could otherwise pass
    // for starvation. It compares with STARVE_HI even when R is guessed.
    if (z >= CLIFF_Z && rhoPre >= STARVE_HI) {
        trace = StallTrace::K_CLIFF;
    } else if (p >= ACTIVE_P && rho >= STARVE_LO && rho < w) {
        trace = StallTrace::A;
    } else if ((p < ACTIVE_P || rho < STARVE_LO) && g >= MIN_GAPS && rho < w) {
        trace = StallTrace::A_CUT;
    } else if (z >= CLIFF_Z && anyData) {
        trace = StallTrace::A; // data was flowing, too slowly, before it stopped
    }
    return TraceWindow{trace,
                       p,
                       rho,
                       rhoPre,
                       static_cast<int64_t>(z),
                       static_cast<int64_t>(g),
                       static_cast<int64_t>(n),
                       trace == StallTrace::U && rho >= STARVE_HI};
}

} // namespace ondrel
