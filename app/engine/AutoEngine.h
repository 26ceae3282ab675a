#pragma once

#include "core/engine/ErrorBucket.h"
#include "app/engine/MediaTrack.h"
#include "app/engine/PlaybackState.h"
#include "app/engine/StreamInfo.h"
#include "app/engine/StreamItem.h"
#include "app/engine/TimerSource.h"
#include "app/engine/TrackInfo.h"

#include <QSize>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct libvlc_media_t;

namespace ondrel {

class Clock;
class PlayerController;
class VLCErrorWatch;

// The engine a playback session drives (open, stop, seek, pause, luminance sample) and polls
// on its own tick. Every session makes its own engine over the one controller; the engine
// that claimed the player last (at its creation and at every open) receives the player's
// state changes and log. Main thread only; nothing is pushed to the sessions.
class AutoEngine {
public:
    enum class Kind { vlc };

    // The one controller, filled by the application model at its start; film sessions make
    // their engines over it.
    static inline PlayerController* sharedController = nullptr;

    explicit AutoEngine(PlayerController& controller, const Clock& clock,
                        TimerSource& timers = TimerSource::qt());
    ~AutoEngine();
    AutoEngine(const AutoEngine&) = delete;
    AutoEngine& operator=(const AutoEngine&) = delete;

    void open(const StreamItem& item);
    void stop();
    void seek(double toSeconds);
    void setPaused(bool paused);
    // A w x h grey picture of the video, one byte per pixel, top row first; it is the one the
    // previous call of that size took. Absent without video output or while not playing.
    std::optional<std::vector<uint8_t>> sampleLuma(int w, int h);

    PlayerController& pc() const { return pc_; }
    Kind kind() const { return Kind::vlc; }
    const PlaybackState& state() const { return state_; }
    double position() const { return position_; }
    std::optional<double> duration() const { return duration_; }
    bool isSeekable() const { return isSeekable_; }
    const StreamInfo& streamInfo() const { return streamInfo_; }
    const std::optional<StreamItem>& current() const { return current_; }
    const std::optional<ErrorBucket>& errorBucket() const { return errorBucket_; }
    int64_t errorSeq() const { return errorSeq_; }
    bool firstFrame() const { return firstFrame_; }
    const std::vector<MediaTrack>& audioTracks() const { return audioTracks_; }
    const std::vector<MediaTrack>& subtitleTracks() const { return subtitleTracks_; }
    int selectedAudioTrack() const { return selectedAudioTrack_; }
    int selectedSubtitleTrack() const { return selectedSubtitleTrack_; }
    // The film session records its own choice until the next tick reads the player's.
    void setSelectedAudioTrack(int id) { selectedAudioTrack_ = id; }
    void setSelectedSubtitleTrack(int id) { selectedSubtitleTrack_ = id; }
    VLCErrorWatch& watch() const { return *watch_; }

    // The player's state hook and one firing of the half-second ticker.
    void vlcStateChanged(int vlcState);
    void tick();

    static QString rawText(Kind kind);
    // The language in the last "[...]" of a track name.
    static std::optional<QString> bracketLang(const QString& name);
    // A four-character codec code as text; "?" for 0.
    static QString fourcc(uint32_t code);
    // One track from the player's index and name and the position-th track information of
    // its type (none past the end of the list).
    static MediaTrack meta(const std::vector<TrackInfo>& infos, size_t position, int index,
                           const QString& name);
    // The tracks of one list: indexes and names paired up to the shorter list; the n-th real
    // track takes the n-th information of its type. Subtitles get no channels.
    static std::vector<MediaTrack> tracks(const TrackChoices& choices, const std::vector<TrackInfo>& infos,
                                          bool subtitles);
    // Describes the video and audio tracks into `info`; a kind with no track keeps its text.
    static void describeTracks(const std::vector<TrackInfo>& infos, StreamInfo& info);
    static void describeTracks(libvlc_media_t* media, StreamInfo& info);
    // Whether the counters show a first picture, or an audio-only start past one second.
    static bool firstFrameEvidence(const StreamInfo& info, bool hasVideoOutput, double position);

private:
    struct Anchor {
        AutoEngine* engine;
    };

    void claim();
    void startTicker();
    void refreshTracks();
    void moveTo(const PlaybackState& state, const char* traceLine);
    void classifyError();

    PlayerController& pc_;
    const Clock& clock_;
    TimerSource& timers_;
    // The player's hook and the ticker hold the engine through this; it dies with the engine.
    std::shared_ptr<Anchor> anchor_;

    PlaybackState state_ = PlaybackState::idle();
    double position_ = 0;
    std::optional<double> duration_;
    bool isSeekable_ = false;
    StreamInfo streamInfo_;
    std::optional<StreamItem> current_;
    std::optional<ErrorBucket> errorBucket_;
    int64_t errorSeq_ = 0;
    bool firstFrame_ = false;
    int64_t openedAtMs_ = 0;
    std::unique_ptr<RepeatingTimer> ticker_;
    std::shared_ptr<VLCErrorWatch> watch_;
    std::vector<MediaTrack> audioTracks_;
    std::vector<MediaTrack> subtitleTracks_;
    int selectedAudioTrack_ = -1;
    int selectedSubtitleTrack_ = -1;
    std::optional<int64_t> snapAtMs_; // absent: the distant past
    std::optional<std::vector<uint8_t>> snapLast_;
    QSize snapSize_{0, 0};
};

} // namespace ondrel
