#pragma once

#include <optional>
#include <string>

namespace ondrel {

// An audio or subtitle track as the language choice sees it: its language tag as the engine
// reports it, and whether it is a forced-subtitle track.
struct LangTrack {
    std::optional<std::string> lang{};
    bool forced = false;

    friend bool operator==(const LangTrack&, const LangTrack&) = default;
};

} // namespace ondrel
