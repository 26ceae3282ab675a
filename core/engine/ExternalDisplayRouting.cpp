/*
 * Sends the picture to the external screen only when libVLC plays, isOwner is set and a display is
 * connected; placeholder and fit size follow from that target.
 */
#include "core/engine/ExternalDisplayRouting.h"

namespace ondrel::ExternalDisplayRouting {

Target surfaceTarget(EngineChoice::Kind engine, bool isOwner, bool externalConnected) {
    return engine == EngineChoice::Kind::vlc && isOwner && externalConnected ? Target::external
                                                                             : Target::phone;
}

bool showsPhonePlaceholder(Target target) {
    return target == Target::external;
}

ScreenSize fitScreen(Target target, ScreenSize phone, const std::optional<ScreenSize>& external) {
    // An absent or zero-sized external screen falls back to the phone's size.
    if (target == Target::external && external && external->width > 0 && external->height > 0)
        return *external;
    return phone;
}

} // namespace ondrel::ExternalDisplayRouting
