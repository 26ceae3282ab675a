/*
 * Checks how black bars around a picture are found, using painted frames passed both as luma bytes
 * and as colour pixels. A result is one of three: a rectangle of picture edges as fractions of the
 * size, no bars, or cannot tell. Frame paints the input, and describe turns results into text so
 * that a mismatch is readable.
 */
#include "core/engine/BarDetector.h"

#include <gtest/gtest.h>
#include <vector>

namespace ondrel {
namespace {

using BarDetector::Sample;
using FitMath::Bars;

constexpr int W = BarDetector::W;
constexpr int H = BarDetector::H;
constexpr uint8_t kBright = 200;

// A luma sample, bright except the black rows and columns named.
struct Frame {
    int w = W;
    int h = H;
    std::vector<std::pair<int, int>> blackRows{};    // [from, to] inclusive
    std::vector<std::pair<int, int>> blackColumns{}; // [from, to] inclusive
    uint8_t fill = kBright;

    // Values lie row by row, so pixel (x, y) is at y * w + x. The ranges are not checked and must
    // lie inside the frame; rows and columns may overlap.
    std::vector<uint8_t> luma() const {
        std::vector<uint8_t> values(static_cast<size_t>(w) * static_cast<size_t>(h), fill);
        for (const auto& [from, to] : blackRows)
            for (int y = from; y <= to; ++y)
                for (int x = 0; x < w; ++x)
                    values[static_cast<size_t>(y * w + x)] = 0;
        for (const auto& [from, to] : blackColumns)
            for (int x = from; x <= to; ++x)
                for (int y = 0; y < h; ++y)
                    values[static_cast<size_t>(y * w + x)] = 0;
        return values;
    }

    // The same picture as grey colour pixels, whose weighted luma is the luma value.
    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> out;
        // The multiplication copies the value into red, green and blue: 200 becomes 0xFFC8C8C8.
        // The colour weights add up to 1000, so a grey of 17 weighs exactly 17,000.
        for (uint8_t value : luma())
            out.push_back(0xFF000000u | value * 0x010101u);
        return out;
    }
};

// The unknown flag is tested first, since such a sample has no bars either. std::to_string keeps
// six decimals, so results that differ by less look equal here.
std::string describe(const Sample& sample) {
    if (sample.unknown) return "cannot tell";
    if (!sample.bars) return "no bars";
    const Bars& b = *sample.bars;
    return std::to_string(b.l) + " " + std::to_string(b.t) + " " + std::to_string(b.r) + " " +
           std::to_string(b.b);
}

const Sample kNoBars{std::nullopt, false};
const Sample kCannotTell{std::nullopt, true};

Sample rect(float l, float t, float r, float b) {
    return {Bars{l, t, r, b}, false};
}

TEST(BarDetectorTest, DetectionTable) {
    struct Case {
        const char* label;
        Frame frame;
        Sample expected;
    };
    // The expected rectangle reaches one line into each bar: rows 0 to 26 and 189 to 215 are
    // black, yet the edges are 26 / 216 and 190 / 216, not 27 and 189. "Unequal bars" has 27 rows
    // against 10. "Content under 40 %" leaves rows 66 to 149, 84 of 216 or about 39 %. Bars that
    // are too thin or unequal give "cannot tell" rather than "no bars".
    const Case cases[] = {
        {"letterbox", {.blackRows = {{0, 26}, {189, 215}}}, rect(0, 26.0f / H, 1, 190.0f / H)},
        {"pillarbox", {.blackColumns = {{0, 47}, {336, 383}}}, rect(47.0f / W, 0, 337.0f / W, 1)},
        {"both",
         {.blackRows = {{0, 26}, {189, 215}}, .blackColumns = {{0, 47}, {336, 383}}},
         rect(47.0f / W, 26.0f / H, 337.0f / W, 190.0f / H)},
        {"fully bright", {}, kNoBars},
        {"fully black", {.fill = 0}, kCannotTell},
        {"just dark", {.fill = 16}, kCannotTell},
        {"just bright", {.fill = 17}, kNoBars},
        {"unequal bars", {.blackRows = {{0, 26}, {206, 215}}}, kCannotTell},
        {"bars of 5 rows are no bars", {.blackRows = {{0, 4}, {211, 215}}}, kCannotTell},
        {"bars of 7 rows are bars", {.blackRows = {{0, 6}, {209, 215}}}, rect(0, 6.0f / H, 1, 210.0f / H)},
        {"content under 40 %", {.blackRows = {{0, 65}, {150, 215}}}, kCannotTell},
        {"too narrow", {.w = 15, .h = 9}, kCannotTell},
        {"too short", {.w = 16, .h = 8}, kCannotTell},
        {"smallest size", {.w = 16, .h = 9}, kNoBars},
        {"100 x 100 letterbox",
         {.w = 100, .h = 100, .blackRows = {{0, 2}, {97, 99}}},
         rect(0, 0.02f, 1, 0.98f)},
        // Too thin for bars, yet the outer three rows are bright enough for a whole picture.
        {"100 x 100 rows of 2", {.w = 100, .h = 100, .blackRows = {{0, 1}, {98, 99}}}, kNoBars},
    };
    for (const auto& c : cases) {
        const auto luma = c.frame.luma();
        EXPECT_EQ(describe(BarDetector::detectLuma(luma, c.frame.w, c.frame.h)), describe(c.expected))
            << c.label;
        const auto pixels = c.frame.pixels();
        EXPECT_EQ(describe(BarDetector::detect(pixels, c.frame.w, c.frame.h)), describe(c.expected))
            << c.label << " (colour)";
    }
}

TEST(BarDetectorTest, FractionsAreSinglePrecisionQuotients) {
    const Frame frame{.blackRows = {{0, 26}, {189, 215}}};
    const auto luma = frame.luma();
    const Sample sample = BarDetector::detectLuma(luma, W, H);
    ASSERT_TRUE(sample.bars);
    // Compared exactly, which the six decimals of the table test cannot do.
    EXPECT_EQ(sample.bars->t, 26.0f / 216.0f);
    EXPECT_EQ(sample.bars->b, 190.0f / 216.0f);
}

TEST(BarDetectorTest, ShortListCannotTell) {
    // One value fewer than W * H. The answer must be "cannot tell", without a read past the end.
    const std::vector<uint8_t> luma(static_cast<size_t>(W * H - 1), kBright);
    EXPECT_TRUE(BarDetector::detectLuma(luma, W, H).unknown);
}

// A few stray bright values in a bar keep it dark: up to 4 of 216 in a column, 7 of 384 in a row.
TEST(BarDetectorTest, DarkLimitPerLine) {
    // 7 of 384 is about 1.8 % of the row and 8 about 2.1 %, so the two counts lie on either side
    // of the limit.
    for (const int stray : {7, 8}) {
        Frame frame{.blackRows = {{0, 26}, {189, 215}}};
        auto luma = frame.luma();
        for (int x = 0; x < stray; ++x)
            luma[static_cast<size_t>(x)] = kBright; // row 0
        const Sample sample = BarDetector::detectLuma(luma, W, H);
        if (stray == 7) {
            EXPECT_EQ(describe(sample), describe(rect(0, 26.0f / H, 1, 190.0f / H)));
        } else {
            // The top bar no longer starts at the edge, while the bottom one still has its 27 dark
            // rows.
            EXPECT_TRUE(sample.unknown) << "row 0 is no longer dark";
        }
    }
}

TEST(BarDetectorTest, BrightnessOfColourPixels) {
    // 299 * r + 587 * g + 114 * b >= 17,000; the top byte is ignored.
    const std::vector<uint32_t> dark{0xFF000000u, 0x00101010u, 0x00000095u, 0xFFFFFFFFu & 0x00001C00u};
    // Each pixel is just under the limit or well below: grey 16 gives 16,000, blue 149 gives
    // 16,986 and green 28 gives 16,436.
    EXPECT_TRUE(BarDetector::allBlack(dark));
    // Grey 17 gives exactly 17,000, which already counts as bright.
    EXPECT_FALSE(BarDetector::allBlack(std::vector<uint32_t>{0x00111111u}));
    // Blue 150 gives 17,100, one step above the dark blue of 149.
    EXPECT_FALSE(BarDetector::allBlack(std::vector<uint32_t>{0x00000096u}));
    // With no pixels there is no bright one, so an empty list counts as black; the luma version
    // below agrees.
    EXPECT_TRUE(BarDetector::allBlack(std::vector<uint32_t>{}));
    EXPECT_TRUE(BarDetector::allBlackLuma(std::vector<uint8_t>{0, 16, 3}));
    EXPECT_FALSE(BarDetector::allBlackLuma(std::vector<uint8_t>{0, 17}));
    EXPECT_TRUE(BarDetector::allBlackLuma(std::vector<uint8_t>{}));
}

} // namespace
} // namespace ondrel
