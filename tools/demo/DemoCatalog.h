#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ondrel::demo {

// The demo provider's catalog, made from a seed: the same seed gives the same catalog on
// every machine. Names, groups and texts come in the scripts real playlists carry.
struct DemoCategory {
    std::string id{};
    std::string name{};
    bool adult = false;
};

struct DemoChannel {
    int64_t streamId = 0;
    int64_t num = 0;
    std::string name{};
    std::string categoryId{};
    std::optional<std::string> epgId{}; // shared by the copies of one channel
    int archiveDays = 0;                // 0: no catch-up
    bool separator = false;             // a decoration row announcing the next channels
    int language = 0;                   // index into the name pools; picks the shared live loop
};

struct DemoFilm {
    int64_t streamId = 0;
    int64_t num = 0;
    std::string name{};
    std::string categoryId{};
    std::string year{};
    std::string rating{}; // "0" for none, as panels write it
    std::string extension{};
    std::string genre{};
    std::string plot{};
    int64_t added = 0; // Unix seconds
    int durationSecs = 0;
};

struct DemoEpisode {
    std::string id{};
    int season = 0;
    int episode = 0;
    std::string title{};
    std::string plot{};
    std::string releaseDate{};
    std::string extension{};
    int durationSecs = 0;
};

struct DemoSeason {
    int number = 0;
    std::string name{};
    std::vector<DemoEpisode> episodes{};
};

struct DemoSeries {
    int64_t seriesId = 0;
    int64_t num = 0;
    std::string name{};
    std::string categoryId{};
    std::string releaseDate{};
    std::string rating{};
    std::string genre{};
    std::string plot{};
    int64_t lastModified = 0;
    std::vector<DemoSeason> seasons{};
};

struct DemoCatalog {
    static constexpr uint64_t kDefaultSeed = 20'240'601;

    uint64_t seed = kDefaultSeed;
    std::vector<DemoCategory> liveCategories{};
    std::vector<DemoCategory> vodCategories{};
    std::vector<DemoCategory> seriesCategories{};
    std::vector<DemoChannel> channels{}; // stream order, separator rows included
    std::vector<DemoFilm> films{};
    std::vector<DemoSeries> series{};

    static DemoCatalog generate(uint64_t seed = kDefaultSeed);

    size_t separatorCount() const;
    // The distinct guide ids of the live channels.
    std::vector<std::string> epgIds() const;
    const DemoChannel* channel(int64_t streamId) const;
    const DemoFilm* film(int64_t streamId) const;
    const DemoSeries* findSeries(int64_t seriesId) const;
    bool hasEpisode(const std::string& episodeId) const;
    // Words of the channel's language, for programme titles and descriptions.
    static std::vector<std::string> words(int language);
    // How many shared live loops there are (one per language).
    static int languageCount();
    static std::string languageCode(int language);
};

} // namespace ondrel::demo
