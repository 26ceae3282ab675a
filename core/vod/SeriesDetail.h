#pragma once

#include "core/records/RecordHash.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

// One episode; its id is also its resume and watched key.
struct EpisodeRef {
    std::string id{};
    int64_t season = 0;
    int64_t episode = 0;
    std::string title{};
    std::optional<std::string> plot{};
    std::optional<std::string> poster{};
    int64_t durationSecs = 0;
    std::optional<std::string> releaseDate{};
    std::string streamUrl{};

    // "S01E02": season and episode, each at least two digits.
    std::string tag() const;
    // Whole minutes, the rest dropped; none when the running time is unknown (0 or less).
    std::optional<int64_t> durationMinutes() const {
        if (durationSecs <= 0) return std::nullopt;
        return durationSecs / 60;
    }
    // The title without a leading series name and episode code ("Dark S01E02 - Lies" -> "Lies").
    std::string displayTitle() const;

    friend bool operator==(const EpisodeRef&, const EpisodeRef&) = default;
};

struct SeasonRef {
    int64_t number = 0;
    std::string name{};
    std::vector<EpisodeRef> episodes{};

    friend bool operator==(const SeasonRef&, const SeasonRef&) = default;
};

struct SeriesDetail {
    std::string seriesId{};
    std::optional<std::string> backdrop{};
    std::optional<std::string> plot{};
    std::optional<std::string> genre{};
    std::optional<std::string> year{};
    std::optional<std::string> rating{};
    std::optional<std::string> cast{};
    std::optional<std::string> director{};
    std::vector<SeasonRef> seasons{};

    // Season after season, each season's episodes in stored order.
    std::vector<EpisodeRef> allEpisodes() const {
        std::vector<EpisodeRef> episodes;
        for (const SeasonRef& season : seasons)
            episodes.insert(episodes.end(), season.episodes.begin(), season.episodes.end());
        return episodes;
    }

    friend bool operator==(const SeriesDetail&, const SeriesDetail&) = default;
};

} // namespace ondrel

template <>
struct std::hash<ondrel::EpisodeRef> {
    size_t operator()(const ondrel::EpisodeRef& e) const {
        return ondrel::detail::RecordHasher()
            .add(e.id)
            .add(e.season)
            .add(e.episode)
            .add(e.title)
            .add(e.plot)
            .add(e.poster)
            .add(e.durationSecs)
            .add(e.releaseDate)
            .add(e.streamUrl)
            .value();
    }
};

template <>
struct std::hash<ondrel::SeasonRef> {
    size_t operator()(const ondrel::SeasonRef& s) const {
        ondrel::detail::RecordHasher hasher;
        hasher.add(s.number).add(s.name).add(s.episodes.size());
        for (const ondrel::EpisodeRef& episode : s.episodes)
            hasher.add(episode);
        return hasher.value();
    }
};
