#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace ondrel {

// What the player's track information tells of one track of the media, in the media's order.
// An entry the player did not give is absent.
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
    std::optional<QString> language;
    std::optional<QString> description;

    friend bool operator==(const TrackInfo&, const TrackInfo&) = default;
};

// The player's list of selectable tracks of one kind: indexes and names, in its order.
struct TrackChoices {
    std::vector<int> indexes;
    std::vector<QString> names;
};

} // namespace ondrel
