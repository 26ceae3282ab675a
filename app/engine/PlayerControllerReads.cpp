/*
 * Answers questions about playback and passes simple commands on to libVLC, each in one short
 * call. Calls on the player test handingOff() first, which only compares two counters and so never
 * waits itself; while it is true, reads give a fixed fallback and commands are dropped, not
 * queued. Length, counters and track information come from media_ instead of the player and skip
 * that test.
 */
#include "app/engine/PlayerController.h"
#include "app/engine/VlcReaders.h"

namespace ondrel {

// While a hand-off runs the player is read as one without media and not driven: every read
// would wait for the hand-off thread, which holds the player's input lock for its whole stop.

bool PlayerController::isPlaying() const {
    return !handingOff() && libvlc_media_player_is_playing(player_.get()) != 0;
}

void PlayerController::play() {
    // The hand-off starts the next media itself.
    if (!handingOff()) libvlc_media_player_play(player_.get());
}

void PlayerController::pause() {
    // The 1 asks for a pause, not a toggle, so a second call leaves a paused player paused.
    if (!handingOff()) libvlc_media_player_set_pause(player_.get(), 1);
}

bool PlayerController::isSeekable() const {
    return !handingOff() && libvlc_media_player_is_seekable(player_.get()) != 0;
}

int64_t PlayerController::currentTimeMs() const {
    return handingOff() ? -1 : libvlc_media_player_get_time(player_.get());
}

void PlayerController::setCurrentTimeMs(int32_t ms) {
    if (!handingOff()) libvlc_media_player_set_time(player_.get(), ms);
}

int64_t PlayerController::mediaLengthMs() const {
    // Here -1 means no media was opened; libVLC gives no positive value either until it knows the
    // duration.
    return media_ ? libvlc_media_get_duration(media_.get()) : -1;
}

std::optional<PlayerController::MediaStatistics> PlayerController::mediaStatistics() const {
    libvlc_media_stats_t stats{};
    // The null test comes first, so libVLC is not handed a missing media. A false result also
    // becomes no value, which callers can tell apart from counters that are all 0.
    if (!media_ || !libvlc_media_get_stats(media_.get(), &stats)) return std::nullopt;
    return MediaStatistics{.readBytes = stats.i_read_bytes,
                           .decodedAudio = stats.i_decoded_audio,
                           .displayedPictures = stats.i_displayed_pictures,
                           .lostPictures = stats.i_lost_pictures,
                           .playedAudioBuffers = stats.i_played_abuffers};
}

QSize PlayerController::videoSize() const {
    unsigned width = 0;
    unsigned height = 0;
    if (handingOff()) return QSize(0, 0);
    // Asks for the first video, number 0; a non-zero result means failure, and the sizes are then
    // not used.
    if (libvlc_video_get_size(player_.get(), 0, &width, &height) != 0) return QSize(0, 0);
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

bool PlayerController::hasVideoOutput() const {
    return !handingOff() && libvlc_media_player_has_vout(player_.get()) > 0;
}

int PlayerController::audioTrackCount() const {
    return handingOff() ? -1 : libvlc_audio_get_track_count(player_.get());
}

int PlayerController::outputVolume() const {
    return handingOff() ? -1 : libvlc_audio_get_volume(player_.get());
}

std::vector<TrackInfo> PlayerController::trackInformation() const {
    return readTrackInfo(media_.get());
}

TrackChoices PlayerController::audioChoices() const {
    return handingOff() ? TrackChoices{} : readAudioChoices(player_.get());
}

TrackChoices PlayerController::subtitleChoices() const {
    return handingOff() ? TrackChoices{} : readSubtitleChoices(player_.get());
}

} // namespace ondrel
