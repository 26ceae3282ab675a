/*
 * Gathers the player's state, picture size, sound and time into one plain value, mixing the
 * controller's own answers with direct libVLC queries.
 */
#include "app/model/KanitPlayerFacts.h"

#include "app/engine/PlayerController.h"

#include <algorithm>
#include <array>
#include <vlc/vlc.h>

namespace ondrel {

KanitTarget::PlayerFacts kanitPlayerFacts(const PlayerController* player) {
    if (!player) return {};
    // In the order of the controller's states.
    static constexpr std::array<const char*, 7> kStates{"idle",   "opening", "buffering", "playing",
                                                        "paused", "error",   "ended"};
    // May be null; time and volume then read -1 and the track count 0.
    libvlc_media_player_t* mp = player->mp();
    const QSize size = player->videoSize();
    return KanitTarget::PlayerFacts{
        .state = kStates.at(static_cast<size_t>(player->state())),
        .timeMs = mp ? libvlc_media_player_get_time(mp) : -1,
        .videoOut = player->hasVideoOutput(),
        .width = size.width(),
        .height = size.height(),
        .audioTracks = mp ? std::max(libvlc_audio_get_track_count(mp), 0) : 0, // -1 without media
        .outputVolume = mp ? libvlc_audio_get_volume(mp) : -1,
    };
}

} // namespace ondrel
