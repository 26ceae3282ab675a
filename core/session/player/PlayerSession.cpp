#include "core/session/player/PlayerSession.h"

#include <utility>

namespace ondrel {

PlayerSession::PlayerSession(Engine& engineIn, Playlist playlistIn, Channel channelIn)
    : playlist(std::move(playlistIn))
    , engine(engineIn)
    , channel(std::move(channelIn)) {}

PlayerSession::~PlayerSession() = default;

} // namespace ondrel
