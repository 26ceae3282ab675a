/*
 * Writes the engine's values as short text for GoogleTest to show when an assertion on them fails.
 * GoogleTest finds a PrintTo through argument-dependent lookup, so the overloads have to stay in
 * the namespace of the types they print.
 */
#pragma once

#include "core/engine/ErrorBucket.h"
#include "core/engine/MediaTrack.h"
#include "core/engine/PlaybackState.h"
#include "core/engine/StreamInfo.h"
#include "core/engine/StreamItem.h"

#include <ostream>
#include <string>

// Readable failure messages for the engine's values.
namespace ondrel {

// An absent language prints as a bare none and a present one in quotes, so a language whose text
// is "none" still reads differently.
inline void PrintTo(const MediaTrack& track, std::ostream* out) {
    *out << "{" << track.id << ", \"" << track.name << "\", "
         << (track.lang ? "\"" + *track.lang + "\"" : std::string("none")) << ", "
         << (track.forced ? "forced" : "not forced") << ", \"" << track.codec << "\", " << track.channels
         << "}";
}

inline void PrintTo(const PlaybackState& state, std::ostream* out) {
    // The kind's number is the index, so this order has to follow the enumerators' values, with 0
    // printed as failed. A further kind needs an entry here, or the read runs past the seven
    // names.
    static const char* const names[] = {"failed",  "idle",   "opening", "buffering",
                                        "playing", "paused", "ended"};
    *out << names[static_cast<int>(state.kind())];
    if (state.kind() == PlaybackState::Kind::failed) *out << "(" << state.message() << ")";
}

inline void PrintTo(const ErrorBucket& bucket, std::ostream* out) {
    *out << bucket.text();
}

inline void PrintTo(const StreamInfo& info, std::ostream* out) {
    *out << "{video \"" << info.video << "\", audio \"" << info.audio << "\", pictures "
         << info.displayedPictures << ", audio buffers " << info.playedAudioBuffers << ", " << info.videoW
         << "x" << info.videoH << "}";
}

inline void PrintTo(const StreamItem& item, std::ostream* out) {
    *out << "{" << item.id << " " << StreamItem::rawText(item.kind) << " " << item.url << "}";
}

} // namespace ondrel
