#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ondrel::demo {

// A picture of 8-bit red, green, blue and alpha, row after row.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes

    RgbaPicture(int w, int h)
        : width(w)
        , height(h)
        , pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
};

// The bytes of a PNG file of the picture: one compressed stream, no filters, no extra chunks,
// so the same picture always gives the same bytes.
std::string pngBytes(const RgbaPicture& picture);

} // namespace ondrel::demo
