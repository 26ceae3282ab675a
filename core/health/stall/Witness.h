#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

// Evidence that the network carried a stream cleanly a moment ago.
struct Witness {
    int64_t atEnd = 0; // when the clean stretch ended (now while it runs)
    int64_t channelId = 0;
    std::optional<std::string> host;
    double rKbps = 0;     // the stream's required rate at the stretch's start
    bool full = false;    // clean for at least a minute
    bool ongoing = false; // still running

    static constexpr double COMPARABLE_RATE = 0.8;

    // The witnessed stream needed at least 0.8 of the given rate (or no rate is given).
    bool countsAgainstStarvation(std::optional<double> rKbps) const;

    friend bool operator==(const Witness&, const Witness&) = default;
};

} // namespace ondrel
