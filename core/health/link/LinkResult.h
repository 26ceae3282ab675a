#pragma once

#include <optional>
#include <string>

namespace ondrel {

// One link score: 0..1 with its colour and the rule that set it ("gray", "stalls", "buffer",
// "headroom", "q", "ok", "h", "latency", "stall", "cold").
struct LinkResult {
    double x = 0;
    std::string hex;
    bool gray = false;
    std::string reason;
    std::optional<double> h; // capacity over the rate needed
    std::optional<double> q; // capacity over the network's usual capacity
    friend bool operator==(const LinkResult&, const LinkResult&) = default;
};

} // namespace ondrel
