#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace ondrel::bench {

enum class XtreamSection { Live, Vod, Series };

// An Xtream answer of the given section as a panel writes it: "get_live_streams",
// "get_vod_streams" or "get_series" for the streams, "get_*_categories" for the categories.
// Numbers sometimes come as texts, slashes escaped, some names \u-escaped, as PHP panels do.
struct XtreamGenOptions {
    size_t streams = 50000;
    size_t categories = 80;
    uint64_t seed = 1;
};

struct XtreamGenCounts {
    size_t streams = 0;
    size_t adult = 0;
    uint64_t bytes = 0;
};

// Streams the array to the file; the streams point at categories 0 to options.categories - 1.
XtreamGenCounts writeXtreamStreams(const std::filesystem::path& file, XtreamSection section,
                                   const XtreamGenOptions& options);
// The category array of the same section and seed.
XtreamGenCounts writeXtreamCategories(const std::filesystem::path& file, XtreamSection section,
                                      const XtreamGenOptions& options);

// A stream array of that section and size in the generated folder, made on first use.
std::filesystem::path xtreamInput(XtreamSection section, size_t streams, uint64_t seed = 1);
std::filesystem::path xtreamCategoriesInput(XtreamSection section, size_t categories, uint64_t seed = 1);

// First category id; category i has the id text firstCategoryId + i.
inline constexpr int firstCategoryId = 101;

} // namespace ondrel::bench
