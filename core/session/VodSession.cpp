/*
 * Builds a session by moving the item and the optional episode into it.
 */
#include "core/session/VodSession.h"

#include <utility>

namespace ondrel {

VodSession::VodSession(CatalogItem itemIn, std::optional<EpisodeRef> episodeIn)
    : item(std::move(itemIn))
    , episode(std::move(episodeIn)) {}

VodSession::~VodSession() = default;

} // namespace ondrel
