#pragma once

#include <cstdint>

namespace ondrel {

// The live screen's layout in design units, from the design width and height of the screen:
// the list column at the left, the media area beside it with the 16:9 preview centred at its
// top and the now-and-next card below. Margins: 16 between list and media area, 16 at the
// right, 16 above the preview, 12 between preview and card, 16 under the card.
struct LiveGeometry {
    int64_t w = 0;
    int64_t h = 0;
    int64_t listW = 0;
    int64_t rightX = 0;
    int64_t rightW = 0;
    int64_t previewH = 0;
    int64_t previewW = 0;
    int64_t previewX = 0;
    int64_t infoY = 0;
    int64_t infoH = 0;

    // The card is never framed lower than this.
    static constexpr int64_t kMinCardH = 130;

    static LiveGeometry of(int64_t w, int64_t h);

    friend bool operator==(const LiveGeometry&, const LiveGeometry&) = default;
};

} // namespace ondrel
