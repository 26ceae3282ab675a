/*
 * Hashes the same fields that equality compares, so equal tracks get equal hashes.
 */
#include "app/engine/MediaTrack.h"

namespace ondrel {

size_t qHash(const MediaTrack& track, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, track.id);
    seed = combine(seed, track.name);
    // Mixing in the presence separates a missing language from an empty one.
    seed = combine(seed, track.lang.has_value());
    if (track.lang) seed = combine(seed, *track.lang);
    seed = combine(seed, track.forced);
    seed = combine(seed, track.codec);
    seed = combine(seed, track.channels);
    return seed;
}

} // namespace ondrel
