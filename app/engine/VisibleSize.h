#pragma once

#include <QSize>

namespace ondrel {

// The visible size of a picture whose decoder buffer has the size libVLC offers its video
// output. libVLC 3 offers the decoder's buffer, whose lines libavcodec pads to a multiple of 32
// (plus 2 for H.264: 1080 lines come as 1090), and scales the visible picture to fill whatever
// size the output answers, so only an answer of the visible size leaves the picture unscaled.
// libVLC tells the visible size only once pictures come; a buffer height that one of the
// broadcast heights pads to is taken as that height (a picture really that tall is shown a few
// lines shorter). Any other size is its own.
QSize visiblePictureSize(QSize offered);

} // namespace ondrel
