/*
 * Checks VideoLayer::place, which turns the window size, the tab, the playing state and an
 * optional preview rectangle into the position, radius, opacity and overlay of the video view. The
 * table shows the precedence: full window comes first whatever else is set, then the preview on
 * the live tab while something plays, and otherwise the view is hidden.
 */
#include "core/model/window/VideoLayer.h"

#include <gtest/gtest.h>
#include <ostream>

namespace ondrel {

// Prints every field the comparison may differ in, and stands in ondrel so that GoogleTest finds
// it by argument-dependent lookup.
inline void PrintTo(const VideoLayer& v, std::ostream* os) {
    *os << "rect=(" << v.rect.x << "," << v.rect.y << " " << v.rect.width << "x" << v.rect.height
        << ") radius=" << v.radius << " opacity=" << v.opacity << " overlay=" << VideoLayer::name(v.overlay);
}

namespace test {
namespace {

using Overlay = VideoLayer::Overlay;
// Lies inside the 1280 by 760 window used below and differs from the full window in every number,
// so a mix-up shows.
constexpr VideoLayer::Rect kPreview{600, 80, 480, 270};

TEST(VideoLayerTest, TheViewSitsAtThePreviewOverTheWindowOrHidden) {
    struct Case {
        const char* label;
        VideoLayer::Input in;
        VideoLayer expected;
    };
    // A hidden view is 2 by 2 at the origin with opacity 0, not an empty rectangle. Its radius
    // still follows the preview: 10 when one is known, 0 without. The last case is half a point
    // wide and so gets half the radius, 5 instead of 10.
    const Case cases[] = {
        {"live tab, nothing playing, preview known",
         {.fullscreen = false,
          .liveTab = true,
          .playing = false,
          .previewRect = kPreview,
          .width = 1280,
          .height = 760},
         {{0, 0, 2, 2}, 10, 0, Overlay::none}},
        {"live tab, nothing playing, no preview",
         {.fullscreen = false, .liveTab = true, .playing = false, .width = 1280, .height = 760},
         {{0, 0, 2, 2}, 0, 0, Overlay::none}},
        {"live tab, playing, preview known",
         {.fullscreen = false,
          .liveTab = true,
          .playing = true,
          .previewRect = kPreview,
          .width = 1280,
          .height = 760},
         {kPreview, 10, 1, Overlay::preview}},
        {"live tab, playing, no preview yet",
         {.fullscreen = false, .liveTab = true, .playing = true, .width = 1280, .height = 760},
         {{0, 0, 2, 2}, 0, 0, Overlay::none}},
        {"another tab while a film plays",
         {.fullscreen = false,
          .liveTab = false,
          .playing = true,
          .previewRect = kPreview,
          .width = 1280,
          .height = 760},
         {{0, 0, 2, 2}, 10, 0, Overlay::none}},
        {"full window",
         {.fullscreen = true,
          .liveTab = true,
          .playing = true,
          .previewRect = kPreview,
          .width = 1280,
          .height = 760},
         {{0, 0, 1280, 760}, 0, 1, Overlay::player}},
        {"full window with nothing playing and another tab",
         {.fullscreen = true, .liveTab = false, .playing = false, .width = 960, .height = 560},
         {{0, 0, 960, 560}, 0, 1, Overlay::player}},
        {"a preview narrower than a point keeps its share of the radius",
         {.fullscreen = false,
          .liveTab = true,
          .playing = true,
          .previewRect = {5, 5, 0.5, 1},
          .width = 1280,
          .height = 760},
         {{5, 5, 0.5, 1}, 5, 1, Overlay::preview}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(VideoLayer::place(c.in), c.expected);
    }
}

} // namespace
} // namespace test
} // namespace ondrel
