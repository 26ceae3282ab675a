#pragma once

#include "core/vod/ResumeRow.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel::VodView {

// What the seasons block of a series shows, decided in this order.
enum class SeriesBlock {
    seasons, // cached or fresh seasons: chips and the shown season's episodes
    loading, // nothing known yet while details are fetched
    none,    // nothing to show
};
SeriesBlock seriesBlock(bool hasSeasons, bool loading);

// The chip text of a season: "S" and two digits at least.
std::string seasonChip(int64_t number);
// A chip click changes the season only when there is a choice.
inline bool seasonChipActs(size_t seasonCount) {
    return seasonCount >= 2;
}

// An episode's bar: full when watched, else the stored share capped at 1, else empty.
double progressFraction(bool watched, const std::optional<ResumeRow>& position);
// Where a click on an episode starts, in seconds with the fraction kept.
double startSeconds(const std::optional<ResumeRow>& position);

// The episode's info line: the whole minutes followed by `minutesTail` (from one second up),
// then the air date, joined by two spaces, a middle dot and two spaces.
std::string episodeInfo(int64_t durationSecs, const std::optional<std::string>& date,
                        const std::string& minutesTail);

} // namespace ondrel::VodView
