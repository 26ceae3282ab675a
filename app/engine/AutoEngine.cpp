/*
 * Drives one PlayerController and turns what it reports into the playback state, position, tracks
 * and errors of the Engine interface. Reports come in on two paths: the player's state hook feeds
 * vlcStateChanged, while a half-second ticker polls position, counters and tracks. An open first
 * resets the error data and counters and notes the start time, and only then hands the address to
 * the player and starts the ticker. Errors are sorted by the last HTTP code and by whether there
 * was evidence of a first frame.
 */
#include "app/engine/AutoEngine.h"

#include "app/engine/PlayerController.h"
#include "app/engine/StreamURL.h"
#include "app/engine/VLCErrorWatch.h"
#include "core/base/Clock.h"
#include "core/engine/StreamAddress.h"
#include "core/engine/TrackRules.h"
#include "core/trace/Trace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vlc/libvlc.h>

namespace ondrel {

AutoEngine::AutoEngine(PlayerController& controller, const Clock& clock, TimerSource& timers)
    : pc_(controller)
    , clock_(clock)
    , timers_(timers)
    , anchor_(std::make_shared<Anchor>(Anchor{this}))
    , openedAtMs_(clock.monotonicMs())
    , watch_(std::make_shared<VLCErrorWatch>()) {
    pc_.setLogWatch(watch_);
    std::weak_ptr<Anchor> weak = anchor_;
    pc_.engineState = [weak](int vlcState) {
        const auto anchor = weak.lock();
        if (anchor && !anchor->engine->statesIgnored_) anchor->engine->vlcStateChanged(vlcState);
    };
}

// The reference is taken before the pointer moves into ownPlayer_; moving the pointer leaves the
// controller where it is, so pc_ stays valid.
AutoEngine::AutoEngine(std::unique_ptr<PlayerController> player, const Clock& clock, TimerSource& timers)
    : AutoEngine(*player, clock, timers) {
    ownPlayer_ = std::move(player);
}

std::shared_ptr<AutoEngine> AutoEngine::withOwnPlayer(Preferences& preferences, const Clock& clock,
                                                      bool silent) {
    return std::make_shared<AutoEngine>(std::make_unique<PlayerController>(preferences, clock, silent),
                                        clock);
}

// A hook left in the controller holds only the anchor, which goes with the engine, so it does
// nothing from here on; the ticker stops with its handle.
AutoEngine::~AutoEngine() = default;

QString AutoEngine::rawText(Kind) {
    return QStringLiteral("vlc");
}

std::string AutoEngine::libraryVersion() {
    return libvlc_get_version();
}

void AutoEngine::open(const StreamItem& item) {
    statesIgnored_ = false;
    ticker_.reset();
    current_ = item;
    firstFrame_ = false;
    errorBucket_.reset();
    // A code left from the item before would otherwise decide the bucket of this item's error.
    watch_->resetHttpCode();
    streamInfo_ = StreamInfo{};
    counters_.restart();
    position_ = 0;
    duration_.reset();
    audioTracks_.clear();
    subtitleTracks_.clear();
    // Both the first-frame time and the one-second rule for stopped reports count from here, so it
    // is set before the player is told to open.
    openedAtMs_ = clock_.monotonicMs();
    if (!StreamAddress::wellFormed(item.url)) {
        // Only network addresses play: the item never reaches the player and fails as an open
        // that found no stream. What an earlier open still plays stops, so that nothing goes
        // on under the failed item, and the reports of that media, some still on their way,
        // go nowhere until the next open.
        pc_.stop();
        statesIgnored_ = true;
        errorBucket_ = ErrorBucket::network();
        ++errorSeq_;
        state_ = PlaybackState::failed(PlaybackState::openFailedMessage);
        trace::log("MOTOR Fehler: keine Netzadresse");
        return;
    }
    state_ = PlaybackState::opening();
    pc_.open(StreamURL::playable(QUrl(QString::fromStdString(item.url))), item.kind == StreamItem::Kind::live,
             QString::fromStdString(item.name), 0);
    startTicker();
}

// With current_ empty, a stopped report that still arrives leads to idle instead of ended.
// Position, tracks and stream information keep their last values until the next open or tick
// changes them.
void AutoEngine::stop() {
    ticker_.reset();
    pc_.stop();
    state_ = PlaybackState::idle();
    current_.reset();
}

void AutoEngine::seek(double toSeconds) {
    if (!pc_.isSeekable()) return;
    // NaN would pass through the min and max below unchanged, and converting it to an integer is
    // undefined.
    if (std::isnan(toSeconds)) return;
    // Targets past the 32-bit millisecond range stop at its end.
    const double ms =
        std::min(std::max(toSeconds, 0.0) * 1000.0, static_cast<double>(std::numeric_limits<int32_t>::max()));
    // The fraction of a millisecond is cut off: 12.3456 s becomes 12345 ms, -5 s becomes 0, and
    // 3,000,000 s becomes 2,147,483,647 ms.
    pc_.setCurrentTimeMs(static_cast<int32_t>(ms));
}

// Sends a command only when the wish differs from what the player reports, so repeating a call
// does not toggle anything.
void AutoEngine::setPaused(bool paused) {
    const bool playing = pc_.isPlaying();
    if (paused && playing) {
        pc_.pause();
    } else if (!paused && !playing) {
        pc_.play();
    }
}

int AutoEngine::volume() const {
    return pc_.volume();
}

void AutoEngine::setVolume(int volume) {
    pc_.setVolume(volume);
}

FitMode AutoEngine::fitMode() const {
    // A raw value that matches no mode reads as fit.
    return fitModeFromRaw(pc_.fit()).value_or(FitMode::fit);
}

void AutoEngine::setFitMode(FitMode mode) {
    pc_.setFit(rawValue(mode));
}

void AutoEngine::setSelectedAudioTrack(int id) {
    pc_.setCurrentAudioTrack(id);
    selectedAudioTrack_ = id;
}

void AutoEngine::setSelectedSubtitleTrack(int id) {
    pc_.setCurrentSubtitleTrack(id);
    selectedSubtitleTrack_ = id;
}

QObject* AutoEngine::playerObject() const {
    return &pc_;
}

QObject* AutoEngine::objectOf(PlayerController* player) {
    return player;
}

void AutoEngine::togglePause() {
    pc_.togglePause();
}

void AutoEngine::toggleMute() {
    pc_.toggleMute();
}

void AutoEngine::skip(int seconds) {
    pc_.skip(seconds);
}

void AutoEngine::stopPlayer() {
    pc_.stop();
}

bool AutoEngine::playsLive() const {
    return pc_.live();
}

void AutoEngine::startTicker() {
    std::weak_ptr<Anchor> weak = anchor_;
    ticker_ = timers_.repeat(std::chrono::milliseconds(500), [weak] {
        if (const auto anchor = weak.lock()) anchor->engine->tick();
    });
}

// Takes one reading of the player. Without a media it leaves the earlier values untouched.
void AutoEngine::tick() {
    if (!pc_.hasMedia()) return;

    position_ = static_cast<double>(std::max<int64_t>(0, pc_.currentTimeMs())) / 1000.0;
    const int64_t length = pc_.mediaLengthMs();
    // A length of 0 or less means the player knows none, so the duration is absent rather than 0.
    duration_ = length > 0 ? std::optional<double>(static_cast<double>(length) / 1000.0) : std::nullopt;
    isSeekable_ = pc_.isSeekable();

    // Working on a copy of the last information keeps what this tick does not read again: the
    // first-frame time, the track texts, and the counters when the player gives no statistics.
    StreamInfo info = streamInfo_;
    if (const auto stats = pc_.mediaStatistics()) {
        // The player's own counters can wrap, so they go through counters_ before they are shown
        // as totals.
        const MediaCounters::Reading totals = counters_.totals(*stats);
        info.readBytes = totals.readBytes;
        info.decodedAudio = totals.decodedAudio;
        info.displayedPictures = totals.displayedPictures;
        info.lostPictures = totals.lostPictures;
        info.playedAudioBuffers = totals.playedAudioBuffers;
    }
    const QSize size = pc_.videoSize();
    info.videoW = size.width();
    info.videoH = size.height();

    // Once set, firstFrame_ holds until the next open, and the time is written only once. It is
    // the time of the tick that finds the evidence: with ticks at 1000 and 1500 ms, a picture
    // shown at 1100 ms is recorded as about 1500.
    if (StreamInfo::firstFrameEvidence(info, pc_.hasVideoOutput(), position_)) {
        firstFrame_ = true;
        if (!info.firstFrameMs) info.firstFrameMs = clock_.monotonicMs() - openedAtMs_;
    }
    // Asked again on each tick while either text is still missing, because the player may learn of
    // its tracks only after playback has begun.
    if (info.video == StreamInfo::notDescribed || info.audio == StreamInfo::notDescribed)
        TrackRules::describeTracks(pc_.trackInformation(), info);
    streamInfo_ = info;
    refreshTracks();
}

// Pairs the player's selectable entries with the track information of the same type, so audio and
// subtitle information is separated first.
void AutoEngine::refreshTracks() {
    std::vector<TrackInfo> audioInfos;
    std::vector<TrackInfo> textInfos;
    for (TrackInfo& info : pc_.trackInformation()) {
        if (info.type == TrackInfo::Type::audio)
            audioInfos.push_back(std::move(info));
        else if (info.type == TrackInfo::Type::text)
            textInfos.push_back(std::move(info));
    }
    std::vector<MediaTrack> audio = TrackRules::tracks(pc_.audioChoices(), audioInfos, false);
    // Replaced only on a real change, so references into the list that audioTracks() hands out
    // stay valid across ticks that find the same tracks.
    if (audio != audioTracks_) audioTracks_ = std::move(audio);
    std::vector<MediaTrack> subtitles = TrackRules::tracks(pc_.subtitleChoices(), textInfos, true);
    if (subtitles != subtitleTracks_) subtitleTracks_ = std::move(subtitles);
    selectedAudioTrack_ = pc_.currentAudioTrack();
    selectedSubtitleTrack_ = pc_.currentSubtitleTrack();
}

// A report that repeats the current state writes no trace line, which matters for buffering
// reports that arrive in long runs.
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
            // With an open at 10,000 ms, a stopped report at 10,400 is dropped and one at 11,000
            // or later counts as the end.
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
        // The player also reports its cache while the picture runs on; that counts as playing, not
        // as buffering.
        if (pc_.isPlaying()) {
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

// Raises errorSeq_ even when the state is already failed, so a second error can be told from the
// first although the state compares equal. The bucket is set before the state, so whoever sees the
// failure finds its cause.
void AutoEngine::classifyError() {
    errorBucket_ = ErrorBucket::classify(watch_->lastHttpCode(), firstFrame_);
    ++errorSeq_;
    const PlaybackState failed = PlaybackState::failed(PlaybackState::openFailedMessage);
    if (state_ == failed) return;
    state_ = failed;
    trace::log("MOTOR Fehler: Stream konnte nicht geöffnet werden");
}

} // namespace ondrel
