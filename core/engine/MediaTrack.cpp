/*
 * Combines the same six fields that the track's equality compares, so that equal tracks hash
 * alike.
 */
#include "core/engine/MediaTrack.h"

#include "core/records/RecordHash.h"

size_t std::hash<ondrel::MediaTrack>::operator()(const ondrel::MediaTrack& track) const {
    return ondrel::detail::RecordHasher()
        .add(track.id)
        .add(track.name)
        .add(track.lang)
        .add(track.forced)
        .add(track.codec)
        .add(track.channels)
        .value();
}
