#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ondrel {

// What a stall looks like from outside.
enum class StallTrace {
    C,       // player or decoder side: data arrived, the picture stopped
    B,       // the network itself is down
    K_HARD,  // the source answered with an HTTP error
    A,       // starvation: delivery slower than the stream needs
    A_CUT,   // starvation in bursts
    K_CLIFF, // adequate delivery that stopped abruptly
    U,       // unclear
};

inline constexpr std::array<StallTrace, 7> allStallTraces{
    StallTrace::C,     StallTrace::B,       StallTrace::K_HARD, StallTrace::A,
    StallTrace::A_CUT, StallTrace::K_CLIFF, StallTrace::U};

// The case name ("K_HARD").
std::string_view name(StallTrace trace);
std::optional<StallTrace> stallTraceFromName(std::string_view name);

} // namespace ondrel
