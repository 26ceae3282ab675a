#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ondrel {

// How one throughput test ended and what it measured.
struct VerdictOutcome {
    enum class Kind { NORMAL_EARLY, SUFFICIENT_EARLY, SETTLED, CHOPPY };

    Kind kind = Kind::SETTLED;
    double displayMbps = 0; // the figure shown to the viewer
    double lineMbps = 0;    // the line speed used for judging
    int64_t stoppedAtMs = 0;

    bool early() const { return kind == Kind::NORMAL_EARLY || kind == Kind::SUFFICIENT_EARLY; }

    static std::string_view name(Kind kind);
    static std::optional<Kind> kindFromName(std::string_view name);

    friend bool operator==(const VerdictOutcome&, const VerdictOutcome&) = default;
};

} // namespace ondrel
