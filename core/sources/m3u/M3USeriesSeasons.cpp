/*
 * Groups the episodes by season number and returns the seasons in ascending order, which comes
 * from the map's keys; without episodes the result is empty.
 */
#include "core/sources/m3u/M3UParser.h"

#include <algorithm>
#include <map>

namespace ondrel {

std::vector<XtreamSeriesSeasonRaw> M3USeries::seasons() const {
    // Pointers into episodes, which this const method leaves unchanged.
    std::map<int64_t, std::vector<const XtreamSeriesEp*>> bySeason;
    for (const auto& ep : episodes)
        bySeason[ep.season].push_back(&ep);
    std::vector<XtreamSeriesSeasonRaw> out;
    out.reserve(bySeason.size());
    for (auto& [number, list] : bySeason) {
        // Stable, so entries that share an episode number keep their stored order.
        std::stable_sort(list.begin(), list.end(), [](const XtreamSeriesEp* a, const XtreamSeriesEp* b) {
            return a->episode < b->episode;
        });
        XtreamSeriesSeasonRaw season;
        season.number = number;
        season.name = "Staffel " + std::to_string(number);
        season.episodes.reserve(list.size());
        for (const auto* ep : list)
            season.episodes.push_back(*ep);
        out.push_back(std::move(season));
    }
    return out;
}

} // namespace ondrel
