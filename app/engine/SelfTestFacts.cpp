#include "app/engine/SelfTestFacts.h"

#include "app/engine/AutoEngine.h"
#include "app/engine/PlayerController.h"

#include <algorithm>
#include <array>

namespace ondrel {

KanitTarget::PlayerFacts selfTestFacts(const AutoEngine* engine) {
    if (!engine) return {};
    const PlayerController* player = &engine->pc();
    // In the order of the controller's states.
    static constexpr std::array<const char*, 7> kStates{"idle",   "opening", "buffering", "playing",
                                                        "paused", "error",   "ended"};
    // Through the controller: it leaves the player alone while a stop runs.
    const QSize size = player->videoSize();
    return KanitTarget::PlayerFacts{
        .state = kStates.at(static_cast<size_t>(player->state())),
        .timeMs = player->currentTimeMs(),
        .videoOut = player->hasVideoOutput(),
        .width = size.width(),
        .height = size.height(),
        .audioTracks = std::max(player->audioTrackCount(), 0),
        .outputVolume = player->outputVolume(),
    };
}

} // namespace ondrel
