#include "core/engine/GreyBoxes.h"

#include <algorithm>
#include <cstring>

namespace ondrel {
namespace {

// The box of output cell `cell` along a side of `source` pixels split into `cells` cells.
struct Span {
    int from = 0;
    int to = 0; // one past the last pixel
};

std::vector<Span> spans(int source, int cells) {
    std::vector<Span> out(static_cast<size_t>(cells));
    for (int c = 0; c < cells; ++c) {
        const int from = std::min(static_cast<int>(int64_t{c} * source / cells), source - 1);
        const int to = static_cast<int>(int64_t{c + 1} * source / cells);
        out[static_cast<size_t>(c)] = {from, std::max(to, from + 1)};
    }
    return out;
}

// Rec. 601 weights in 8.8 fixed point; the three add up to 256. The copy reads a pixel of
// any alignment without breaking type rules; it compiles to a plain load.
inline uint32_t luma256(const uint8_t* at) {
    uint32_t pixel;
    std::memcpy(&pixel, at, sizeof pixel);
    return 77u * ((pixel >> 16) & 0xffu) + 150u * ((pixel >> 8) & 0xffu) + 29u * (pixel & 0xffu);
}

} // namespace

std::vector<uint8_t> greyBoxes(const uint8_t* pixels, int width, int height, size_t stride, int w, int h) {
    if (!pixels || width < 1 || height < 1 || w < 1 || h < 1 || width > kGreyBoxesMaxWidth) return {};
    const std::vector<Span> columns = spans(width, w);
    const std::vector<Span> rows = spans(height, h);
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    std::vector<uint64_t> sums(static_cast<size_t>(w));

    for (int r = 0; r < h; ++r) {
        std::fill(sums.begin(), sums.end(), 0);
        const Span band = rows[static_cast<size_t>(r)];
        for (int y = band.from; y < band.to; ++y) {
            const uint8_t* line = pixels + static_cast<size_t>(y) * stride;
            for (int c = 0; c < w; ++c) {
                const Span box = columns[static_cast<size_t>(c)];
                // 32 bits hold a row of kMaxWidth pixels; 32-bit sums let the loop vectorise.
                uint32_t sum = 0;
                for (int x = box.from; x < box.to; ++x)
                    sum += luma256(line + static_cast<size_t>(x) * 4);
                sums[static_cast<size_t>(c)] += sum;
            }
        }
        const uint64_t rowCount = static_cast<uint64_t>(band.to - band.from);
        for (int c = 0; c < w; ++c) {
            const Span box = columns[static_cast<size_t>(c)];
            const uint64_t count = rowCount * static_cast<uint64_t>(box.to - box.from) * 256;
            out[static_cast<size_t>(r) * static_cast<size_t>(w) + static_cast<size_t>(c)] =
                static_cast<uint8_t>((sums[static_cast<size_t>(c)] + count / 2) / count);
        }
    }
    return out;
}

} // namespace ondrel
