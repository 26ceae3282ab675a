#pragma once

#include <QHashFunctions>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>

namespace ondrel {

// One audio or subtitle track of the playing media.
struct MediaTrack {
    // The player's own index, handed back to select the track; a negative index (the
    // player's entry that switches the track off) stays as it is.
    int id = 0;
    QString name;
    std::optional<QString> lang;
    bool forced = false;
    // At most four characters; "?" for a missing code, empty for a negative index.
    QString codec;
    // 0 for subtitles, for a negative index and when the player gives none.
    int channels = 0;

    friend bool operator==(const MediaTrack&, const MediaTrack&) = default;
};

size_t qHash(const MediaTrack& track, size_t seed = 0);

} // namespace ondrel

template <>
struct std::hash<ondrel::MediaTrack> {
    size_t operator()(const ondrel::MediaTrack& track) const { return ondrel::qHash(track); }
};
