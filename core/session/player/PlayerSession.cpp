/*
 * Holds the state that concrete sessions build on and passes the engine's position and length to
 * subscribers.
 */
#include "core/session/player/PlayerSession.h"

#include "core/engine/Engine.h"

#include <utility>

namespace ondrel {

PlayerSession::PlayerSession(Engine& engineIn, Playlist playlistIn, Channel channelIn)
    : playlist(std::move(playlistIn))
    , engine(engineIn)
    , channel(std::move(channelIn)) {}

PlayerSession::~PlayerSession() = default;

void PlayerSession::publishPosition() {
    // set() notifies even for an equal value, so unmoved values are filtered out here.
    if (engine.position() != position()) position.set(engine.position());
    if (engine.duration() != length()) length.set(engine.duration());
}

} // namespace ondrel
