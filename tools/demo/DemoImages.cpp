/*
 * Draws the demo's pictures pixel by pixel and returns them as PNG bytes. Each picture starts as a
 * Canvas, gets its ground in a colour hashed from the name, then its text in the block font at a
 * size scaleFor() fits to the space, and is encoded last. Later fills are blended over earlier
 * ones, so the order of the drawing calls decides what is seen. Nothing random or timed enters,
 * which keeps the pictures the same on every run.
 */
#include "tools/demo/DemoImages.h"

#include "core/base/Fnv1a.h"
#include "tools/demo/DemoPng.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace ondrel::demo {
namespace {

// Opaque unless an alpha is given.
struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

const Colour kWhite{255, 255, 255, 255};

// A hue from the name; saturation and lightness stay fixed so white text always reads.
Colour colourOf(std::string_view name, double lightness = 0.38) {
    Fnv1a64 hash;
    hash.addBytes(name);
    // The hue in whole degrees, 0 to 359.
    const double hue = static_cast<double>(hash.value() % 360);
    const double saturation = 0.55;
    // The usual HSL to RGB conversion. At lightness 0.38 chroma is 0.418 and base 0.171, so
    // channels lie between 44 and 150, dark enough for white text. Hue 90 gives side 0.209 and the
    // colour (97, 150, 44).
    const double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
    const double side = chroma * (1 - std::fabs(std::fmod(hue / 60, 2) - 1));
    const double base = lightness - chroma / 2;
    const std::array<std::array<double, 3>, 6> sectors{{{chroma, side, 0},
                                                        {side, chroma, 0},
                                                        {0, chroma, side},
                                                        {0, side, chroma},
                                                        {side, 0, chroma},
                                                        {chroma, 0, side}}};
    // Each sector spans 60 degrees and says which channel gets chroma, side or nothing.
    const auto& s = sectors[static_cast<size_t>(hue / 60) % 6];
    const auto channel = [&](double v) { return static_cast<uint8_t>(std::lround((v + base) * 255)); };
    return {channel(s[0]), channel(s[1]), channel(s[2]), 255};
}

// A 5 × 7 block font: one byte a row, the leftmost pixel in bit 4.
const std::array<std::array<uint8_t, 7>, 36> kGlyphs{{
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}, // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, // C
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}, // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}, // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}, // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}, // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}, // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}, // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}, // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}, // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}, // X
    {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}, // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}, // Z
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}, // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}, // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}, // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}, // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}, // 9
}};

// The glyph of a letter, in either case, or of a digit; null for anything else. Letters take
// places 0 to 25 and digits follow, so '7' is at 33.
const std::array<uint8_t, 7>* glyphOf(char c) {
    // The character functions are undefined for negative values, which a plain char may hold for
    // bytes from 0x80 up.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) return &kGlyphs[static_cast<size_t>(std::toupper(u) - 'A')];
    if (std::isdigit(u)) return &kGlyphs[26 + static_cast<size_t>(u - '0')];
    return nullptr;
}

// The first Latin letters or digits of the first two words; other letters start a word but
// are not drawn.
std::string initials(std::string_view name) {
    // "News 24" gives "N2" and "A-Team" gives "AT", as any ASCII character but a letter or digit
    // ends a word. The result is empty when neither word starts with a character that can be
    // drawn.
    std::string out;
    bool atWordStart = true;
    int words = 0;
    for (size_t i = 0; i < name.size() && words < 2;) {
        const auto c = static_cast<unsigned char>(name[i]);
        // The length of the UTF-8 character, read from its first byte, so the loop steps over
        // whole characters. In "Über the Sea" the first letter takes two bytes, counts as a word
        // and isn't drawn; the result is "T".
        const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        const bool letter = c >= 0x80 || std::isalnum(c);
        if (letter && atWordStart) {
            if (length == 1) out.push_back(static_cast<char>(std::toupper(c)));
            ++words;
        }
        atWordStart = !letter;
        i += length;
    }
    return out;
}

// A picture of four bytes a pixel that is drawn on in place. All drawing goes through fill(),
// which does the clipping.
class Canvas {
public:
    Canvas(int width, int height)
        : picture_(width, height) {}

    // Fills the rectangle, its corners rounded by the radius; alpha is laid over what is there.
    void fill(int left, int top, int width, int height, Colour colour, int radius = 0) {
        // The loops are cut to the picture, so a shape may lie partly or wholly outside. blend()
        // relies on this, having no bounds check of its own.
        for (int y = std::max(0, top); y < std::min(picture_.height, top + height); ++y)
            for (int x = std::max(0, left); x < std::min(picture_.width, left + width); ++x)
                if (inside(x - left, y - top, width, height, radius)) blend(x, y, colour);
    }
    // The text's glyphs, each pixel a square of `scale`, centred on the point.
    void text(std::string_view text, int centreX, int centreY, int scale, Colour colour) {
        // Five columns and a blank one for each character; the width leaves out the last blank.
        // "AB" at scale 14 is 2 * 84 - 14 = 154 wide and, centred on 128, starts at 51.
        const int advance = 6 * scale;
        const int width = static_cast<int>(text.size()) * advance - scale;
        int left = centreX - width / 2;
        const int top = centreY - 7 * scale / 2;
        for (char c : text) {
            // A character without a glyph draws nothing but still takes its place.
            if (const auto* glyph = glyphOf(c))
                for (int row = 0; row < 7; ++row)
                    for (int column = 0; column < 5; ++column)
                        if ((*glyph)[static_cast<size_t>(row)] & (0x10 >> column))
                            fill(left + column * scale, top + row * scale, scale, scale, colour);
            left += advance;
        }
    }
    std::string png() const { return pngBytes(picture_); }

private:
    // Measures from the pixel to the nearest point of the rectangle shrunk by the radius, so only
    // corners are cut. With radius 40, pixel (12, 12) is inside (28² + 28² = 1568, at most 1600)
    // and (11, 11) is outside (1682). Radius 0 keeps every pixel.
    static bool inside(int x, int y, int width, int height, int radius) {
        const int cx = x < radius ? radius : x >= width - radius ? width - radius - 1 : x;
        const int cy = y < radius ? radius : y >= height - radius ? height - radius - 1 : y;
        const int dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= radius * radius;
    }
    void blend(int x, int y, Colour c) {
        uint8_t* p = &picture_.pixels[(static_cast<size_t>(y) * static_cast<size_t>(picture_.width) +
                                       static_cast<size_t>(x)) *
                                      4];
        // An int, so that the products below are not cut to eight bits. Black at alpha 115 over a
        // channel of 150 gives 150 * 140 / 255 = 82.
        const int alpha = c.a;
        const auto mix = [&](uint8_t over, uint8_t under) {
            return static_cast<uint8_t>((over * alpha + under * (255 - alpha)) / 255);
        };
        p[0] = mix(c.r, p[0]);
        p[1] = mix(c.g, p[1]);
        p[2] = mix(c.b, p[2]);
        // Coverage adds up: over an opaque pixel the result stays 255.
        p[3] = static_cast<uint8_t>(alpha + p[3] * (255 - alpha) / 255);
    }

    RgbaPicture picture_;
};

// The glyph size at which the text fits the width, at most `largest`.
int scaleFor(std::string_view text, int width, int largest) {
    // Initials can be empty, and the division below would then be by zero.
    if (text.empty()) return largest;
    // Never below 1, so a very long text runs past the width and is clipped at the picture's edge.
    return std::max(1, std::min(largest, width / (6 * static_cast<int>(text.size()))));
}

} // namespace

std::string DemoImages::logo(std::string_view name) {
    Canvas canvas(kLogoSide, kLogoSide);
    // Leaves a margin of 8 pixels unpainted around the rounded square.
    canvas.fill(8, 8, kLogoSide - 16, kLogoSide - 16, colourOf(name), 40);
    const std::string letters = initials(name);
    canvas.text(letters, kLogoSide / 2, kLogoSide / 2, scaleFor(letters, kLogoSide - 64, 14), kWhite);
    return canvas.png();
}

std::string DemoImages::poster(std::string_view title, std::string_view caption) {
    Canvas canvas(kPosterWidth, kPosterHeight);
    canvas.fill(0, 0, kPosterWidth, kPosterHeight, colourOf(title));
    // The band covers the lower third, rows 300 to 449; the caption is centred in it at 375.
    canvas.fill(0, 300, kPosterWidth, 150, Colour{0, 0, 0, 115});
    const std::string letters = initials(title);
    canvas.text(letters, kPosterWidth / 2, 160, scaleFor(letters, kPosterWidth - 60, 16),
                Colour{255, 255, 255, 217});
    canvas.text(caption, kPosterWidth / 2, 375, scaleFor(caption, kPosterWidth - 60, 6), kWhite);
    return canvas.png();
}

std::string DemoImages::backdrop(std::string_view title) {
    Canvas canvas(kBackdropWidth, kBackdropHeight);
    // The whole picture in a darker shade first, then the right half in the usual one; both have
    // the same hue because they come from the same title.
    canvas.fill(0, 0, kBackdropWidth, kBackdropHeight, colourOf(title, 0.24));
    canvas.fill(kBackdropWidth / 2, 0, kBackdropWidth / 2, kBackdropHeight, colourOf(title));
    const std::string letters = initials(title);
    canvas.text(letters, kBackdropWidth * 3 / 4, kBackdropHeight / 2,
                scaleFor(letters, kBackdropWidth / 2 - 40, 20), Colour{255, 255, 255, 160});
    return canvas.png();
}

std::string DemoImages::still(std::string_view series, int episode) {
    Canvas canvas(kStillWidth, kStillHeight);
    canvas.fill(0, 0, kStillWidth, kStillHeight, colourOf(series));
    // Drawn whole and not through initials(), which would reduce "E12" to "E".
    const std::string number = "E" + std::to_string(episode);
    canvas.text(number, kStillWidth / 2, kStillHeight / 2, scaleFor(number, kStillWidth - 80, 10), kWhite);
    return canvas.png();
}

} // namespace ondrel::demo
