#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace ondrel {

struct ResumeRow {
    std::string contentKey{};
    int64_t positionMs = 0;
    int64_t durationMs = 0;
    int64_t updatedAt = 0;

    friend bool operator==(const ResumeRow&, const ResumeRow&) = default;
};

// Where a viewer stands in a series: the episode to continue with is the anchor.
struct SeriesProgress {
    std::map<std::string, ResumeRow> positions{};
    std::set<std::string> watched{};
    std::optional<std::string> anchorId{};
    bool anchorFinished = false;

    friend bool operator==(const SeriesProgress&, const SeriesProgress&) = default;
};

} // namespace ondrel
