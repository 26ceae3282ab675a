#pragma once

#include "core/engine/ErrorBucket.h"
#include "app/engine/MediaTrack.h"
#include "app/engine/PlaybackState.h"
#include "app/engine/PlayerController.h"
#include "app/engine/StreamInfo.h"
#include "app/engine/VideoPlacement.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <ostream>

// Readable failure messages for the engine's values.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QSizeF& size, std::ostream* out) {
    *out << size.width() << "x" << size.height();
}
inline void PrintTo(const QRectF& rect, std::ostream* out) {
    *out << "(" << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height() << ")";
}

namespace ondrel {

inline void PrintTo(const MediaTrack& track, std::ostream* out) {
    *out << "{" << track.id << ", \"" << track.name.toStdString() << "\", "
         << (track.lang ? "\"" + track.lang->toStdString() + "\"" : std::string("none")) << ", "
         << (track.forced ? "forced" : "not forced") << ", \"" << track.codec.toStdString() << "\", "
         << track.channels << "}";
}

inline void PrintTo(const PlayerController::TrackEntry& entry, std::ostream* out) {
    *out << "{" << entry.id << ", \"" << entry.name.toStdString() << "\"}";
}

inline void PrintTo(const PlaybackState& state, std::ostream* out) {
    static const char* const names[] = {"failed",  "idle",   "opening", "buffering",
                                        "playing", "paused", "ended"};
    *out << names[static_cast<int>(state.kind())];
    if (state.kind() == PlaybackState::Kind::failed) *out << "(" << state.message().toStdString() << ")";
}

inline void PrintTo(const ErrorBucket& bucket, std::ostream* out) {
    *out << bucket.text();
}

inline void PrintTo(PlayerController::State state, std::ostream* out) {
    *out << PlayerController::rawText(state).toStdString();
}

inline void PrintTo(const VideoPlacement& placement, std::ostream* out) {
    *out << "source ";
    ::PrintTo(placement.source, out);
    *out << " target ";
    ::PrintTo(placement.target, out);
}

inline void PrintTo(const StreamInfo& info, std::ostream* out) {
    *out << "{video \"" << info.video.toStdString() << "\", audio \"" << info.audio.toStdString()
         << "\", pictures " << info.displayedPictures << ", audio buffers " << info.playedAudioBuffers << ", "
         << info.videoW << "x" << info.videoH << "}";
}

} // namespace ondrel
