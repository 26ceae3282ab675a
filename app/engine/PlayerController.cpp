#include "app/engine/PlayerController.h"

#include "app/engine/SoundLibraryLog.h"
#include "app/engine/StreamRelay.h"
#include "app/engine/VideoView.h"
#include "app/engine/VlcReaders.h"
#include "core/base/Clock.h"
#include "core/engine/FitModeSetting.h"
#include "core/engine/RelayPlaylist.h"
#include "core/engine/StreamInfo.h"
#include "core/engine/TrackRules.h"
#include "core/prefs/Preferences.h"
#include "core/trace/Trace.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace ondrel {
namespace {

constexpr const char* kVolumeKey = "volume";

// The library takes volumes, times and seek targets as 32-bit integers.
int toInt32(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void traceLine(const QString& line) {
    trace::log(line.toUtf8().toStdString());
}

// The player notifications the controller listens to, with the state each one carries.
struct WatchedEvent {
    libvlc_event_type_t type;
    int vlcState;
};
constexpr WatchedEvent kStateEvents[] = {
    {libvlc_MediaPlayerStopped, PlayerController::VlcState::stopped},
    {libvlc_MediaPlayerOpening, PlayerController::VlcState::opening},
    {libvlc_MediaPlayerBuffering, PlayerController::VlcState::buffering},
    {libvlc_MediaPlayerEndReached, PlayerController::VlcState::ended},
    {libvlc_MediaPlayerEncounteredError, PlayerController::VlcState::error},
    {libvlc_MediaPlayerPlaying, PlayerController::VlcState::playing},
    {libvlc_MediaPlayerPaused, PlayerController::VlcState::paused},
};

} // namespace

PlayerController::PlayerController(Preferences& preferences, const Clock& clock, bool silent, QObject* parent)
    : QObject(parent)
    , preferences_(preferences)
    , clock_(clock)
    , silent_(silent) {
    if (const auto stored = preferences_.value(kVolumeKey);
        stored && std::holds_alternative<int64_t>(*stored))
        volume_ = toInt32(std::get<int64_t>(*stored));
    fit_ = rawValue(FitModeSetting::read(preferences_));
    openedAtMs_ = clock_.monotonicMs();
    logRelay_.controller = this;
    eventRelay_.controller = this;

    const QStringList options = instanceOptions();
    std::vector<QByteArray> bytes;
    std::vector<const char*> arguments;
    for (const QString& option : options)
        bytes.push_back(option.toUtf8());
    for (const QByteArray& option : bytes)
        arguments.push_back(option.constData());
    quietSoundLibrary();
    instance_.reset(libvlc_new(static_cast<int>(arguments.size()), arguments.data()));
    if (!instance_) throw std::runtime_error("libVLC could not be started");
    // The library's messages go to its log watch, never loose to the terminal; with no watch
    // set they are dropped.
    logRelay_.level.store(kNoWatchLevel);
    libvlc_log_set(instance_.get(), &PlayerController::logCallback, &logRelay_);
    logInstalled_ = true;
    player_.reset(libvlc_media_player_new(instance_.get()));
    if (!player_) throw std::runtime_error("libVLC could not make a player");

    view_ = std::make_unique<VideoView>();
    view_->attachTo(player_.get());

    libvlc_event_manager_t* events = libvlc_media_player_event_manager(player_.get());
    for (const WatchedEvent& watched : kStateEvents)
        libvlc_event_attach(events, watched.type, &eventCallback, &eventRelay_);
    libvlc_event_attach(events, libvlc_MediaPlayerTimeChanged, &eventCallback, &eventRelay_);

    if (hasAudioOutput()) applyVolume(silent_ ? 0 : volume_);

    // Both run on the hand-off thread; the settled one only posts.
    handOff_ = std::make_unique<PlayerHandOff>(
        player_.get(), [this](uint64_t generation) { eventRelay_.generation.store(generation); },
        [this](uint64_t generation) { inbox_.post([this, generation] { handOffSettled(generation); }); });
}

size_t PlayerController::manifestLimit(int64_t stored) {
    return stored >= 1 ? static_cast<size_t>(stored) : StreamRelay::defaultManifestLimitBytes;
}

PlayerController::~PlayerController() {
    // The last stop runs and the hand-off thread ends before anything of the player goes; its
    // last posts wait in the inbox and go with it.
    handOff_.reset();
    // Detaching waits for a notification in progress; later ones cannot reach this object.
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(player_.get());
    for (const WatchedEvent& watched : kStateEvents)
        libvlc_event_detach(events, watched.type, &eventCallback, &eventRelay_);
    libvlc_event_detach(events, libvlc_MediaPlayerTimeChanged, &eventCallback, &eventRelay_);
    // Unsetting waits for a log message in progress; later ones are not copied.
    if (logInstalled_) libvlc_log_unset(instance_.get());
}

void PlayerController::eventCallback(const libvlc_event_t* event, void* data) {
    // On the player's own threads: copy what the event says and post it, nothing more. The
    // generation tells the main thread which media the event is of.
    auto* relay = static_cast<EventRelay*>(data);
    PlayerController* controller = relay->controller;
    const uint64_t generation = relay->generation.load();
    if (event->type == libvlc_MediaPlayerTimeChanged) {
        const int64_t time = event->u.media_player_time_changed.new_time;
        controller->inbox_.post([controller, generation, time] { controller->playerTime(generation, time); });
        return;
    }
    for (const WatchedEvent& watched : kStateEvents) {
        if (watched.type != event->type) continue;
        const int state = watched.vlcState;
        controller->inbox_.post(
            [controller, generation, state] { controller->playerState(generation, state); });
        return;
    }
}

void PlayerController::playerState(uint64_t generation, int vlcState) {
    // A late report of a media an open or a stop has left changes nothing.
    if (generation != requested_) return;
    if (handingOff()) {
        waitingStates_.push_back(vlcState);
        return;
    }
    handleStateNotification(vlcState);
}

void PlayerController::playerTime(uint64_t generation, int64_t timeMs) {
    // The next one comes within a second.
    if (generation != requested_ || handingOff()) return;
    handleTimeNotification(timeMs);
}

void PlayerController::handOffSettled(uint64_t generation) {
    settled_ = generation;
    if (handingOff()) return;
    applyWantedVolume();
    std::vector<int> waiting;
    waiting.swap(waitingStates_);
    for (const int state : waiting)
        handleStateNotification(state);
}

void PlayerController::applyWantedVolume() {
    const int wanted = (muted_ || silent_) ? 0 : volume_;
    if (hasAudioOutput() && libvlc_audio_get_volume(player_.get()) != wanted) applyVolume(wanted);
}

void PlayerController::open(const QUrl& url, bool live, const QString& name, int64_t startMs,
                            const QStringList& extraOptions) {
    // Every http(s) stream is read through the relay, so that the player itself never follows
    // a redirect or a manifest's address to anything but the network.
    std::string location = url.toString(QUrl::FullyEncoded).toStdString();
    if (RelayPlaylist::networkAddress(location)) {
        if (!relay_) relay_ = std::make_unique<StreamRelay>();
        relay_->setManifestLimit(manifestLimit(preferences_.integer(manifestLimitKey)));
        location = relay_->relayed(location);
    }
    VlcMedia media(libvlc_media_new_location(instance_.get(), location.c_str()));
    if (media) {
        for (const QString& option : mediaOptions(live) + extraOptions)
            libvlc_media_add_option(media.get(), option.toUtf8().constData());
    }
    if (live_ != live) {
        live_ = live;
        emit liveChanged();
    }
    // The player gets its own reference; the one read here and the one left go to the hand-off
    // thread when they are done with.
    VlcMedia forPlayer;
    if (media) {
        libvlc_media_retain(media.get());
        forPlayer.reset(media.get());
    }
    VlcMedia left = std::move(media_);
    media_ = std::move(media);
    waitingStates_.clear();
    handOff_->post(++requested_, std::move(forPlayer), std::move(left));

    openedAtMs_ = clock_.monotonicMs();
    firstFrameLogged_ = false;
    pendingStartMs_ = live ? 0 : startMs;
    sourceAspectKnown_ = false;
    view_->setSourceAspect(0);

    setTimeMs(0);
    setLengthMs(0);
    setTech({});
    setState(State::opening);

    QString line = QStringLiteral("OPEN ") + QString::fromStdString(trace::clipped(name.toStdString())) +
                   QStringLiteral(" url=") + masked(url);
    if (startMs >= 1) line += QStringLiteral(" devam_ms=") + QString::number(startMs);
    traceLine(line);

    if (!media_) {
        // A media the library could not even make fails like one it could not open.
        QMetaObject::invokeMethod(
            this, [this, generation = requested_] { playerState(generation, VlcState::error); },
            Qt::QueuedConnection);
    }
}

void PlayerController::stop() {
    if (media_) {
        waitingStates_.clear();
        handOff_->post(++requested_, nullptr);
    }
    setState(State::idle);
    setTimeMs(0);
    setLengthMs(0);
}

void PlayerController::togglePause() {
    // Nothing to pause or restart yet.
    if (handingOff()) return;
    // A pause of our own counts at once: libVLC reports it a moment later, and a second press
    // within that moment resumes rather than pausing again.
    const bool paused = state_ == State::paused;
    const bool playing = !paused && libvlc_media_player_is_playing(player_.get()) != 0;
    // A live stream that is opening or buffering cannot be paused or restarted from here.
    if (live_ && !paused && !playing) return;
    if (playing) {
        libvlc_media_player_set_pause(player_.get(), 1);
        setState(State::paused);
    } else {
        libvlc_media_player_play(player_.get());
        setState(State::playing);
    }
}

void PlayerController::toggleMute() {
    muted_ = !muted_;
    emit mutedChanged();
    // During a hand-off the volume is set once it is done.
    if (hasAudioOutput()) applyVolume((!muted_ && !silent_) ? volume_ : 0);
}

void PlayerController::setVolume(int volume) {
    const int clamped = std::clamp(volume, 0, 200);
    if (volume_ != clamped) {
        volume_ = clamped;
        emit volumeChanged();
    }
    if (muted_) {
        muted_ = false;
        emit mutedChanged();
    }
    if (hasAudioOutput()) applyVolume(silent_ ? 0 : volume_);
    preferences_.set(kVolumeKey, static_cast<int64_t>(volume_));
}

void PlayerController::skip(int seconds) {
    if (live_) return;
    if (const auto target = skipTarget(timeMs_, lengthMs_, seconds)) seek(*target);
}

void PlayerController::seek(int64_t toMs) {
    if (live_ || lengthMs_ < 1 || handingOff()) return;
    const int target = toInt32(toMs);
    libvlc_media_player_set_time(player_.get(), target);
    setTimeMs(target);
}

void PlayerController::setFit(int mode) {
    const FitMode clamped = FitModeSetting::clamped(mode);
    if (fit_ != rawValue(clamped)) {
        fit_ = rawValue(clamped);
        emit fitChanged();
    }
    FitModeSetting::write(preferences_, clamped);
    applyFit();
}

void PlayerController::useNoSoundDevice() {
    libvlc_audio_output_set(player_.get(), "adummy");
}

void PlayerController::applyFit() {
    // The picture is placed by the video surface: libVLC's own crop and aspect settings do
    // not reach pictures handed out through video callbacks.
    const std::optional<QString> geometry = fitGeometry(surfaceSize_);
    view_->setCropGeometry(fit_ == 1 ? geometry : std::nullopt);
    view_->setAspectRatio(fit_ == 2 ? geometry : std::nullopt);
}

std::vector<PlayerController::TrackEntry> PlayerController::audioTracks() const {
    return trackEntries(audioChoices(), true);
}

std::vector<PlayerController::TrackEntry> PlayerController::subTracks() const {
    return trackEntries(subtitleChoices(), false);
}

int PlayerController::currentAudioTrack() const {
    return handingOff() ? -1 : libvlc_audio_get_track(player_.get());
}
int PlayerController::currentSubtitleTrack() const {
    return handingOff() ? -1 : libvlc_video_get_spu(player_.get());
}

void PlayerController::setCurrentAudioTrack(int id) {
    // The media being left has no tracks to choose from, the next none yet.
    if (handingOff()) return;
    libvlc_audio_set_track(player_.get(), id);
    emit tracksChanged();
}

void PlayerController::setCurrentSubtitleTrack(int id) {
    if (handingOff()) return;
    libvlc_video_set_spu(player_.get(), id);
    emit tracksChanged();
}

void PlayerController::handleStateNotification(int vlcState) {
    const bool playing = isPlaying();
    const State next = mappedState(vlcState, playing, state_);
    if (engineState) engineState(vlcState);
    if (next == state_) return;
    setState(next);
    traceLine(QStringLiteral("STATE ") + rawText(next));
}

void PlayerController::handleTimeNotification(int64_t eventTimeMs) {
    const int64_t time = toInt32(eventTimeMs);
    const int64_t length =
        media_ ? toInt32(std::max<int64_t>(0, libvlc_media_get_duration(media_.get()))) : 0;

    if (media_) {
        switch (resumeAction(pendingStartMs_, length)) {
        case ResumeAction::wait:
            break;
        case ResumeAction::drop:
            pendingStartMs_ = 0;
            break;
        case ResumeAction::seek:
            libvlc_media_player_set_time(player_.get(), toInt32(pendingStartMs_));
            pendingStartMs_ = 0;
            break;
        }
    }

    std::optional<QStringList> chips;
    if (!live_ && media_ && !(!tech_.isEmpty() && firstFrameLogged_)) {
        StreamInfo described;
        TrackRules::describeTracks(trackInformation(), described);
        chips = techChips(QString::fromStdString(described.video), QString::fromStdString(described.audio),
                          firstFrameLogged_);
    }

    if (timeMoved(time, length, timeMs_, lengthMs_)) {
        setTimeMs(time);
        setLengthMs(length);
    }
    if (chips && *chips != tech_) setTech(*chips);
    if (!sourceAspectKnown_) updateSourceAspect();

    if (!firstFrameLogged_ && libvlc_media_player_has_vout(player_.get()) > 0) {
        firstFrameLogged_ = true;
        const int64_t sinceOpen = clock_.monotonicMs() - openedAtMs_;
        unsigned width = 0;
        unsigned height = 0;
        libvlc_video_get_size(player_.get(), 0, &width, &height);
        if (state_ != State::playing) setState(State::playing);
        traceLine(QStringLiteral("VIDEO ilk_kare_ms=%1 boyut=%2x%3").arg(sinceOpen).arg(width).arg(height));
    }
}

bool PlayerController::hasAudioOutput() const {
    return !handingOff() && libvlc_audio_get_volume(player_.get()) >= 0;
}

void PlayerController::applyVolume(int64_t volume) {
    libvlc_audio_set_volume(player_.get(), toInt32(volume));
}

void PlayerController::updateSourceAspect() {
    for (const TrackInfo& track : trackInformation()) {
        if (track.type != TrackInfo::Type::video || track.width.value_or(0) < 1 ||
            track.height.value_or(0) < 1)
            continue;
        const double pixel = (track.sarNum.value_or(0) > 0 && track.sarDen.value_or(0) > 0)
                                 ? static_cast<double>(*track.sarNum) / static_cast<double>(*track.sarDen)
                                 : 1.0;
        view_->setSourceAspect(static_cast<double>(*track.width) * pixel /
                               static_cast<double>(*track.height));
        sourceAspectKnown_ = true;
        return;
    }
}

void PlayerController::setState(State state) {
    if (state_ == state) return;
    state_ = state;
    emit stateChanged();
}

void PlayerController::setTimeMs(int64_t ms) {
    if (timeMs_ == ms) return;
    timeMs_ = ms;
    emit timeMsChanged();
}

void PlayerController::setLengthMs(int64_t ms) {
    if (lengthMs_ == ms) return;
    lengthMs_ = ms;
    emit lengthMsChanged();
}

void PlayerController::setTech(QStringList chips) {
    if (tech_ == chips) return;
    tech_ = std::move(chips);
    emit techChanged();
}

} // namespace ondrel
