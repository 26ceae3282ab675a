/*
 * Turns season, resume and episode values into the texts and numbers shown for a series, without
 * keeping any state.
 */
#include "core/vod/view/EpisodeMarks.h"

#include <algorithm>
#include <cstdio>

namespace ondrel::VodView {

SeriesBlock seriesBlock(bool hasSeasons, bool loading) {
    // Seasons already there win over loading, so they stay visible during a fetch.
    if (hasSeasons) return SeriesBlock::seasons;
    return loading ? SeriesBlock::loading : SeriesBlock::none;
}

std::string seasonChip(int64_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "S%02lld", static_cast<long long>(number));
    return text;
}

double progressFraction(bool watched, const std::optional<ResumeRow>& position) {
    if (watched) return 1;
    // A duration of 0 or less skips the division and gives an empty bar; 30000 of 120000 ms gives
    // 0.25.
    if (position && position->durationMs > 0)
        return std::min(1.0, static_cast<double>(position->positionMs) /
                                 static_cast<double>(position->durationMs));
    return 0;
}

double startSeconds(const std::optional<ResumeRow>& position) {
    return position ? static_cast<double>(position->positionMs) / 1000.0 : 0.0;
}

std::string episodeInfo(int64_t durationSecs, const std::optional<std::string>& date,
                        const std::string& minutesTail) {
    std::string info;
    // Minutes round down: 5400 seconds give 90, and 59 give 0.
    if (durationSecs >= 1) info = std::to_string(durationSecs / 60) + minutesTail;
    if (date && !date->empty()) info += (info.empty() ? "" : "  \u00B7  ") + *date;
    return info;
}

} // namespace ondrel::VodView
