#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

// What the player's track information tells of one track of the media, in the media's order.
// An entry the player did not give is absent. Texts are UTF-8.
struct TrackInfo {
    enum class Type { audio, video, text, unknown };

    Type type = Type::unknown;
    std::optional<uint32_t> codec; // four-character code, lowest byte first
    std::optional<int64_t> width;
    std::optional<int64_t> height;
    // Pixel aspect of a video track as a fraction.
    std::optional<int64_t> sarNum;
    std::optional<int64_t> sarDen;
    std::optional<int64_t> channels;
    std::optional<int64_t> rate;
    std::optional<std::string> language;
    std::optional<std::string> description;

    friend bool operator==(const TrackInfo&, const TrackInfo&) = default;
};

// The player's list of selectable tracks of one kind: indexes and names, in its order.
struct TrackChoices {
    std::vector<int> indexes;
    std::vector<std::string> names;
};

} // namespace ondrel
