#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace ondrel {

// One audio or subtitle track of the playing media. Texts are UTF-8.
struct MediaTrack {
    // The player's own index, handed back to select the track; a negative index (the
    // player's entry that switches the track off) stays as it is.
    int id = 0;
    std::string name;
    std::optional<std::string> lang;
    bool forced = false;
    // At most four characters; "?" for a missing code, empty for a negative index.
    std::string codec;
    // 0 for subtitles, for a negative index and when the player gives none.
    int channels = 0;

    friend bool operator==(const MediaTrack&, const MediaTrack&) = default;
};

} // namespace ondrel

template <>
struct std::hash<ondrel::MediaTrack> {
    size_t operator()(const ondrel::MediaTrack& track) const;
};
