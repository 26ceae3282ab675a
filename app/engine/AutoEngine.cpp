#include "app/engine/AutoEngine.h"

#include "core/base/Clock.h"
#include "app/engine/PlayerController.h"
#include "app/engine/StreamURL.h"
#include "app/engine/VLCErrorWatch.h"
#include "app/engine/VlcReaders.h"
#include "core/trace/Trace.h"

#include <cmath>
#include <limits>
#include <vlc/vlc.h>

namespace ondrel {

AutoEngine::AutoEngine(PlayerController& controller, const Clock& clock, TimerSource& timers)
    : pc_(controller)
    , clock_(clock)
    , timers_(timers)
    , anchor_(std::make_shared<Anchor>(Anchor{this}))
    , openedAtMs_(clock.monotonicMs())
    , watch_(std::make_shared<VLCErrorWatch>()) {
    claim();
}

// A hook left in the controller holds only the anchor, which goes with the engine, so it does
// nothing from here on; the ticker stops with its handle.
AutoEngine::~AutoEngine() = default;

QString AutoEngine::rawText(Kind) {
    return QStringLiteral("vlc");
}

void AutoEngine::claim() {
    pc_.setLogWatch(watch_);
    std::weak_ptr<Anchor> weak = anchor_;
    pc_.engineState = [weak](int vlcState) {
        if (const auto anchor = weak.lock()) anchor->engine->vlcStateChanged(vlcState);
    };
}

void AutoEngine::open(const StreamItem& item) {
    claim();
    ticker_.reset();
    current_ = item;
    firstFrame_ = false;
    errorBucket_.reset();
    watch_->resetHttpCode();
    streamInfo_ = StreamInfo{};
    position_ = 0;
    duration_.reset();
    audioTracks_.clear();
    subtitleTracks_.clear();
    openedAtMs_ = clock_.monotonicMs();
    state_ = PlaybackState::opening();
    pc_.open(StreamURL::playable(item.url), item.kind == StreamItem::Kind::live, item.name, 0);
    startTicker();
}

void AutoEngine::stop() {
    ticker_.reset();
    pc_.stop();
    state_ = PlaybackState::idle();
    current_.reset();
}

void AutoEngine::seek(double toSeconds) {
    if (!libvlc_media_player_is_seekable(pc_.mp())) return;
    if (std::isnan(toSeconds)) return;
    // Targets past the 32-bit millisecond range stop at its end.
    const double ms =
        std::min(std::max(toSeconds, 0.0) * 1000.0, static_cast<double>(std::numeric_limits<int32_t>::max()));
    libvlc_media_player_set_time(pc_.mp(), static_cast<int32_t>(ms));
}

void AutoEngine::setPaused(bool paused) {
    const bool playing = libvlc_media_player_is_playing(pc_.mp()) != 0;
    if (paused && playing) {
        libvlc_media_player_set_pause(pc_.mp(), 1);
    } else if (!paused && !playing) {
        libvlc_media_player_play(pc_.mp());
    }
}

void AutoEngine::startTicker() {
    std::weak_ptr<Anchor> weak = anchor_;
    ticker_ = timers_.repeat(std::chrono::milliseconds(500), [weak] {
        if (const auto anchor = weak.lock()) anchor->engine->tick();
    });
}

void AutoEngine::tick() {
    libvlc_media_t* media = pc_.media();
    if (!media) return;
    libvlc_media_player_t* player = pc_.mp();

    position_ =
        static_cast<double>(std::max<libvlc_time_t>(0, libvlc_media_player_get_time(player))) / 1000.0;
    const libvlc_time_t length = libvlc_media_get_duration(media);
    duration_ = length > 0 ? std::optional<double>(static_cast<double>(length) / 1000.0) : std::nullopt;
    isSeekable_ = libvlc_media_player_is_seekable(player) != 0;

    StreamInfo info = streamInfo_;
    libvlc_media_stats_t stats{};
    if (libvlc_media_get_stats(media, &stats)) {
        info.readBytes = stats.i_read_bytes;
        info.decodedAudio = stats.i_decoded_audio;
        info.displayedPictures = stats.i_displayed_pictures;
        info.lostPictures = stats.i_lost_pictures;
        info.playedAudioBuffers = stats.i_played_abuffers;
    }
    unsigned width = 0;
    unsigned height = 0;
    if (libvlc_video_get_size(player, 0, &width, &height) != 0) width = height = 0;
    info.videoW = width;
    info.videoH = height;

    if (firstFrameEvidence(info, libvlc_media_player_has_vout(player) > 0, position_)) {
        firstFrame_ = true;
        if (!info.firstFrameMs) info.firstFrameMs = clock_.monotonicMs() - openedAtMs_;
    }
    if (info.video == StreamInfo::notDescribed || info.audio == StreamInfo::notDescribed)
        describeTracks(media, info);
    streamInfo_ = info;
    refreshTracks();
}

bool AutoEngine::firstFrameEvidence(const StreamInfo& info, bool hasVideoOutput, double position) {
    if (info.displayedPictures >= 1) return true;
    // A radio stream: sound plays, no picture is ever shown.
    return info.playedAudioBuffers >= 1 && !hasVideoOutput && position > 1.0;
}

void AutoEngine::refreshTracks() {
    libvlc_media_player_t* player = pc_.mp();
    std::vector<TrackInfo> audioInfos;
    std::vector<TrackInfo> textInfos;
    for (TrackInfo& info : readTrackInfo(pc_.media())) {
        if (info.type == TrackInfo::Type::audio)
            audioInfos.push_back(std::move(info));
        else if (info.type == TrackInfo::Type::text)
            textInfos.push_back(std::move(info));
    }
    std::vector<MediaTrack> audio = tracks(readAudioChoices(player), audioInfos, false);
    if (audio != audioTracks_) audioTracks_ = std::move(audio);
    std::vector<MediaTrack> subtitles = tracks(readSubtitleChoices(player), textInfos, true);
    if (subtitles != subtitleTracks_) subtitleTracks_ = std::move(subtitles);
    selectedAudioTrack_ = libvlc_audio_get_track(player);
    selectedSubtitleTrack_ = libvlc_video_get_spu(player);
}

void AutoEngine::moveTo(const PlaybackState& state, const char* traceLine) {
    if (state_ == state) return;
    state_ = state;
    trace::log(traceLine);
}

void AutoEngine::vlcStateChanged(int vlcState) {
    using VlcState = PlayerController::VlcState;
    switch (vlcState) {
    case VlcState::stopped:
        if (!current_) {
            moveTo(PlaybackState::idle(), "MOTOR bereit");
        } else if (clock_.monotonicMs() - openedAtMs_ >= 1000) {
            // The stop of the media an open replaced arrives within the first second.
            moveTo(PlaybackState::ended(), "MOTOR zu Ende");
        }
        return;
    case VlcState::opening:
        moveTo(PlaybackState::opening(), "MOTOR öffnet");
        return;
    case VlcState::buffering:
        if (libvlc_media_player_is_playing(pc_.mp())) {
            moveTo(PlaybackState::playing(), "MOTOR spielt");
        } else if (state_ != PlaybackState::paused()) {
            // The player keeps reporting its cache while it is paused; paused stays paused.
            moveTo(PlaybackState::buffering(), "MOTOR puffert");
        }
        return;
    case VlcState::ended:
        moveTo(PlaybackState::ended(), "MOTOR zu Ende");
        return;
    case VlcState::error:
        classifyError();
        return;
    case VlcState::playing:
        moveTo(PlaybackState::playing(), "MOTOR spielt");
        return;
    case VlcState::paused:
        moveTo(PlaybackState::paused(), "MOTOR pausiert");
        return;
    default:
        return;
    }
}

void AutoEngine::classifyError() {
    errorBucket_ = ErrorBucket::classify(watch_->lastHttpCode(), firstFrame_);
    ++errorSeq_;
    const PlaybackState failed = PlaybackState::failed(PlaybackState::openFailedMessage);
    if (state_ == failed) return;
    state_ = failed;
    trace::log("MOTOR Fehler: Stream konnte nicht geöffnet werden");
}

} // namespace ondrel
