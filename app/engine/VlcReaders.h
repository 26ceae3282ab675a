#pragma once

#include "core/engine/TrackInfo.h"

#include <vector>

struct libvlc_media_t;
struct libvlc_media_player_t;

namespace ondrel {

// Plain copies of what the player reports; a missing player or media reads as empty.
std::vector<TrackInfo> readTrackInfo(libvlc_media_t* media);
TrackChoices readAudioChoices(libvlc_media_player_t* player);
TrackChoices readSubtitleChoices(libvlc_media_player_t* player);

} // namespace ondrel
