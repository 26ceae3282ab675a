#pragma once

#include "core/vod/ResumeRow.h"
#include "core/vod/SeriesDetail.h"

#include <optional>

// The episode a series page continues with.
namespace ondrel::SeriesAnchor {

// Over all episodes in stored order: the anchored episode, or the one after it when it was
// finished (the last one again at the very end); the first episode without a usable anchor;
// none for a series without episodes.
std::optional<EpisodeRef> anchor(const SeriesDetail& detail, const SeriesProgress& progress);

// Within one season: the episode with the newest resume point (the earlier one on equal
// times), else the first one not watched, else the first one; none for an empty season.
std::optional<EpisodeRef> candidate(const SeasonRef& season, const SeriesProgress& progress);

} // namespace ondrel::SeriesAnchor
