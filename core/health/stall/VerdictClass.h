#pragma once

#include <optional>

namespace ondrel {

// A finished test judged against the network's usual speed and the stream's needs.
struct VerdictClass {
    bool low = false;                // far below the reference speed
    int pct = 0;                     // line speed in per cent of the reference
    bool usual = false;              // at least 75 % of the reference
    bool choppy = false;             // irregular throughput
    bool insufficient = false;       // below 1.3 x R
    bool normalOrSufficient = false; // neither low nor choppy
    std::optional<double> ratio;     // line / reference; absent without a reference

    friend bool operator==(const VerdictClass&, const VerdictClass&) = default;
};

} // namespace ondrel
