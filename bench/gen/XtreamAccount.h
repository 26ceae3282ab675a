#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace ondrel::bench {

// The sizes of a generated Xtream account; the full one is 50,000 channels, 100,000 films and
// 20,000 series.
struct XtreamSizes {
    size_t live = 50'000;
    size_t vod = 100'000;
    size_t series = 20'000;

    // The full account at `percent` of its size.
    static XtreamSizes at(size_t percent);
};

// The answer files of one generated Xtream account (the live answer is the --input file when
// one is given).
struct XtreamAccount {
    std::filesystem::path live, liveCategories, vod, vodCategories, series, seriesCategories;

    static XtreamAccount generated(const XtreamSizes& sizes);

    uint64_t bytes() const;
    // The file answering a player_api.php action; null for another action.
    const std::filesystem::path* answer(std::string_view action) const;
};

} // namespace ondrel::bench
