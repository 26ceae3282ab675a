#include "app/engine/VisibleSize.h"

#include <array>

namespace ondrel {
namespace {

// Picture heights that broadcasters and film files use, largest first.
constexpr std::array<int, 12> kBroadcastHeights{2160, 1440, 1080, 720, 576, 540,
                                                480,  360,  288,  240, 180, 120};

int alignedTo(int value, int step) {
    return (value + step - 1) / step * step;
}

// Whether a decoder pads `height` lines to `buffer`: to whole macroblocks (16) or pairs of
// them (32), with H.264's two lines more or without.
bool padsTo(int height, int buffer) {
    for (const int step : {16, 32}) {
        const int padded = alignedTo(height, step);
        if (buffer == padded || buffer == padded + 2) return true;
    }
    return false;
}

} // namespace

QSize visiblePictureSize(QSize offered) {
    for (const int height : kBroadcastHeights)
        if (height < offered.height() && padsTo(height, offered.height())) return {offered.width(), height};
    return offered;
}

} // namespace ondrel
