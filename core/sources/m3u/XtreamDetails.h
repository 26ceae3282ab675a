#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

// The details of one film from the panel server; a field is absent when the server gave
// nothing usable.
struct XtreamVodInfo {
    std::optional<std::string> backdrop;
    std::optional<std::string> plot;
    std::optional<std::string> genre;
    std::optional<std::string> year;
    std::optional<std::string> rating;
    std::optional<std::string> cast;
    std::optional<std::string> director;
    std::optional<std::string> duration;

    friend bool operator==(const XtreamVodInfo&, const XtreamVodInfo&) = default;
};

// One playable episode.
struct XtreamSeriesEp {
    std::string id;
    int64_t season = 0;
    int64_t episode = 0;
    std::string title;
    std::optional<std::string> plot;
    std::optional<std::string> poster;
    int64_t durationSecs = 0;
    std::optional<std::string> releaseDate;
    std::string streamUrl;

    friend bool operator==(const XtreamSeriesEp&, const XtreamSeriesEp&) = default;
};

struct XtreamSeriesSeasonRaw {
    int64_t number = 0;
    std::string name;
    std::vector<XtreamSeriesEp> episodes;

    friend bool operator==(const XtreamSeriesSeasonRaw&, const XtreamSeriesSeasonRaw&) = default;
};

// The details of one series with its seasons that have episodes.
struct XtreamSeriesInfoRaw {
    std::optional<std::string> backdrop;
    std::optional<std::string> plot;
    std::optional<std::string> genre;
    std::optional<std::string> year;
    std::optional<std::string> rating;
    std::optional<std::string> cast;
    std::optional<std::string> director;
    std::vector<XtreamSeriesSeasonRaw> seasons;

    friend bool operator==(const XtreamSeriesInfoRaw&, const XtreamSeriesInfoRaw&) = default;
};

} // namespace ondrel
