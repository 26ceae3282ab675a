/*
 * Picks the episode to continue with, for a whole series or for one season. Both functions return
 * copies, so the result does not depend on the lifetime of the detail passed in.
 */
#include "core/vod/SeriesAnchor.h"

#include <algorithm>

namespace ondrel::SeriesAnchor {

std::optional<EpisodeRef> anchor(const SeriesDetail& detail, const SeriesProgress& progress) {
    const std::vector<EpisodeRef> episodes = detail.allEpisodes();
    if (episodes.empty()) return std::nullopt;
    if (progress.anchorId) {
        const auto found = std::find_if(episodes.begin(), episodes.end(),
                                        [&](const EpisodeRef& e) { return e.id == *progress.anchorId; });
        if (found != episodes.end()) {
            // With episodes 1 to 3, a finished 2 leads to 3, while a finished 3 stays at 3 because
            // nothing follows it.
            if (!progress.anchorFinished || std::next(found) == episodes.end()) return *found;
            return *std::next(found);
        }
    }
    // Also reached when the anchor's id is no longer among the episodes.
    return episodes.front();
}

std::optional<EpisodeRef> candidate(const SeasonRef& season, const SeriesProgress& progress) {
    if (season.episodes.empty()) return std::nullopt;
    const EpisodeRef* newest = nullptr;
    int64_t newestAt = 0;
    for (const EpisodeRef& episode : season.episodes) {
        const auto resume = progress.positions.find(episode.id);
        if (resume == progress.positions.end()) continue;
        // The null test lets the first resume point win whatever its time, even 0; the strict
        // comparison keeps the earlier episode on equal times.
        if (!newest || resume->second.updatedAt > newestAt) {
            newest = &episode;
            newestAt = resume->second.updatedAt;
        }
    }
    // A resume point takes precedence even if the episode is also marked watched.
    if (newest) return *newest;
    for (const EpisodeRef& episode : season.episodes)
        if (!progress.watched.contains(episode.id)) return episode;
    return season.episodes.front();
}

} // namespace ondrel::SeriesAnchor
