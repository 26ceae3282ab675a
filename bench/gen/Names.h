#pragma once

#include <span>
#include <string_view>

namespace ondrel::bench {

// Name pools of one provider language: the texts real playlists carry, in their own scripts.
struct Language {
    std::string_view code;    // country prefix as providers write it ("TR", "DE", ...)
    std::string_view logoTag; // folder of its logos
    std::span<const std::string_view> channels;
    std::span<const std::string_view> liveGroups;
    std::span<const std::string_view> films;
    std::span<const std::string_view> filmGroups;
    std::span<const std::string_view> series;
    std::span<const std::string_view> seriesGroups;
    std::span<const std::string_view> words; // for plots and programme descriptions
};

std::span<const Language> languages();

// Quality tags that follow channel names ("HD", "FHD", "4K", ...), some empty.
std::span<const std::string_view> qualityTags();

} // namespace ondrel::bench
