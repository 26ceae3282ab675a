#pragma once

#include "core/engine/ErrorBucket.h"
#include "core/engine/FitMode.h"
#include "core/engine/MediaTrack.h"
#include "core/engine/PlaybackState.h"
#include "core/engine/StreamInfo.h"
#include "core/engine/StreamItem.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ondrel {

// What a playback session asks of the player: it gives commands and polls the values on its
// own tick; nothing is pushed to it. Main thread only.
class Engine {
public:
    virtual ~Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Plays the item; the polled values start again from their reset values.
    virtual void open(const StreamItem& item) = 0;
    virtual void stop() = 0;
    virtual void setPaused(bool paused) = 0;
    // To a position in seconds, from the start; nothing when the stream cannot seek.
    virtual void seek(double toSeconds) = 0;

    // 0 to 200, 100 the stream's own level.
    virtual int volume() const = 0;
    virtual void setVolume(int volume) = 0;

    virtual const std::vector<MediaTrack>& audioTracks() const = 0;
    virtual const std::vector<MediaTrack>& subtitleTracks() const = 0;
    // The selected track's id, -1 for none.
    virtual int selectedAudioTrack() const = 0;
    virtual int selectedSubtitleTrack() const = 0;
    virtual void setSelectedAudioTrack(int id) = 0;
    virtual void setSelectedSubtitleTrack(int id) = 0;

    virtual FitMode fitMode() const = 0;
    virtual void setFitMode(FitMode mode) = 0;

    virtual const PlaybackState& state() const = 0;
    virtual double position() const = 0;
    virtual std::optional<double> duration() const = 0;
    virtual bool isSeekable() const = 0;
    // Whether a picture (or, for sound only, a second of it) has played since the open.
    virtual bool firstFrame() const = 0;
    // The class of the last error since the open, and the count of errors, which every error
    // raises: a session that sees the count change reads the class.
    virtual const std::optional<ErrorBucket>& errorBucket() const = 0;
    virtual int64_t errorSeq() const = 0;
    virtual const StreamInfo& streamInfo() const = 0;
    // The item of the last open; none after a stop.
    virtual const std::optional<StreamItem>& current() const = 0;

    // A w x h grey picture of the video, one byte per pixel, top row first; it is the one the
    // previous call of that size took. Absent without video output or while not playing.
    virtual std::optional<std::vector<uint8_t>> sampleLuma(int w, int h) = 0;

    // Reads the player's position, length, counters and tracks into the polled values; the
    // engine runs it every half second while it plays.
    virtual void tick() = 0;

protected:
    Engine() = default;
};

} // namespace ondrel
