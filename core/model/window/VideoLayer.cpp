/*
 * Places the single video view by priority: full window, then live preview, then a hidden 2 × 2
 * spot with opacity 0.
 */
#include "core/model/window/VideoLayer.h"

#include <algorithm>

namespace ondrel {

VideoLayer VideoLayer::place(const Input& in) {
    if (in.fullscreen) return {{0, 0, in.width, in.height}, 0, 1, Overlay::player};
    const bool preview = in.liveTab && in.playing && !in.previewRect.zero();
    // 10 points for any real preview, 0 while none is known.
    const double w = in.previewRect.width;
    // A width of 320 gives 10 * 320 / 320 = 10; width 0 gives 10 * 0 / 1 = 0, the max preventing a
    // division by zero.
    const double radius = 10 * w / std::max(w, 1.0);
    if (preview) return {in.previewRect, radius, 1, Overlay::preview};
    return {{0, 0, 2, 2}, radius, 0, Overlay::none};
}

std::string_view VideoLayer::name(Overlay overlay) {
    switch (overlay) {
    case Overlay::none:
        return "none";
    case Overlay::player:
        return "player";
    case Overlay::preview:
        return "preview";
    }
    return "none";
}

} // namespace ondrel
