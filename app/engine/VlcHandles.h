/*
 * Ties libVLC objects to std::unique_ptr through deleters that call the matching libVLC release
 * function. An owner gives up one reference when it goes, so hand it a pointer whose reference is
 * yours to release.
 */
#pragma once

#include <memory>
#include <vlc/vlc.h>

namespace ondrel {

// Owners of libVLC objects: each releases its object once.
struct VlcInstanceRelease {
    void operator()(libvlc_instance_t* instance) const { libvlc_release(instance); }
};
struct VlcPlayerRelease {
    void operator()(libvlc_media_player_t* player) const { libvlc_media_player_release(player); }
};
struct VlcMediaRelease {
    void operator()(libvlc_media_t* media) const { libvlc_media_release(media); }
};

using VlcInstance = std::unique_ptr<libvlc_instance_t, VlcInstanceRelease>;
using VlcPlayer = std::unique_ptr<libvlc_media_player_t, VlcPlayerRelease>;
using VlcMedia = std::unique_ptr<libvlc_media_t, VlcMediaRelease>;

} // namespace ondrel
