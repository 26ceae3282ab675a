#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace ondrel {

// A test result against the contracted or usual speed.
namespace SpeedVerdict {

inline constexpr double LOW_BELOW = 0.5;
inline constexpr double RAMP_REF_MBPS = 20.0;
inline constexpr double MAX_RAMP_REF_MBPS = 300.0;

enum class Kind { NONE, LOW_PCT, CHOPPY };

std::string_view name(Kind kind);

struct Result {
    Kind kind = Kind::NONE;
    int pct = 0;
    bool choppyTip = false;
    friend bool operator==(const Result&, const Result&) = default;
};

Result assess(double mbps, bool unstable, bool slowRamp, std::optional<double> usualP50,
              std::optional<double> contractMbps);

} // namespace SpeedVerdict

// A live figure against the usual speed, and its place on the speed strip.
namespace SpeedStrip {

inline constexpr double USUAL_FROM = 0.85;

struct Usual {
    friend bool operator==(const Usual&, const Usual&) = default;
};

// Either a percentage of the usual speed (1 to 99) or "as usual".
using Sentence = std::variant<int, Usual>;

Sentence sentence(double live, double usual);
double frac(double value, double low, double high);

} // namespace SpeedStrip

} // namespace ondrel
