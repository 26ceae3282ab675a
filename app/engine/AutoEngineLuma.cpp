#include "app/engine/AutoEngine.h"
#include "app/engine/PlayerController.h"
#include "app/engine/VideoView.h"
#include "core/base/Clock.h"

namespace ondrel {

std::optional<std::vector<uint8_t>> AutoEngine::sampleLuma(int w, int h) {
    if (!pc_.hasVideoOutput() || !pc_.isPlaying()) {
        snapLast_.reset();
        return std::nullopt;
    }
    if (w < 1 || h < 1) return std::nullopt;
    const QSize size(w, h);
    const int64_t now = clock_.monotonicMs();
    // Callers asking more often than twice a second per size get the last answer again.
    if (snapAtMs_ && now - *snapAtMs_ < 500 && size == snapSize_) return snapLast_;

    // Like the player's snapshot file, each request is read by the next call of that size.
    VideoView& view = pc_.view();
    std::optional<std::vector<uint8_t>> result = view.takeSnapshot(size);
    view.requestSnapshot(size);
    snapAtMs_ = now;
    snapSize_ = size;
    snapLast_ = result;
    return result;
}

} // namespace ondrel
