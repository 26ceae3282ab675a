#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// The buffer and speed rules of a background test while a channel plays.
namespace BackgroundGate {

inline constexpr double START_BUFFER_S = 8.0;
inline constexpr double ABORT_BUFFER_S = 5.0;
inline constexpr double CBAR_X = 3.0;

// A lower-bound figure below 3 × r says nothing about the line.
std::optional<double> cBarForGate(std::optional<double> cBar, bool lowerBound, std::optional<double> r);
bool mayStart(bool playing, double bufferS, std::optional<double> cBar, std::optional<double> r);
// "buffer", "cbar-unknown", "r-unknown", "cbar-low" or "open".
std::string_view waitState(bool playing, double bufferS, std::optional<double> cBar, std::optional<double> r);
bool mustAbort(bool playing, double bufferS, bool stalled);

} // namespace BackgroundGate

// Whether a due background test starts now, waits for the next poll or is dropped for this step.
namespace BackgroundStart {

enum class Action { START, NOT_NOW, DROP_DUE };

std::string_view name(Action action);

struct Result {
    Action action = Action::NOT_NOW;
    std::string reason;
    friend bool operator==(const Result&, const Result&) = default;
};

Result decide(bool probeIdle, bool online, bool speedTestAllowed, bool metered, bool backgroundEffective,
              bool budgetAllowsBackground, bool episodeActive, bool backoffAllowsBackground, bool playing,
              double bufferS, std::optional<double> cBar, std::optional<double> r);

} // namespace BackgroundStart

} // namespace ondrel
