#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ondrel {

// Reduces a picture of 32-bit pixels 0xAARRGGBB (native order, rows `stride` bytes apart) to
// w x h grey levels, row after row from the top: each level is the mean luma of the box of
// source pixels under it. A side smaller than the output repeats its pixels. Empty for an
// empty picture or output, and for a picture wider than kGreyBoxesMaxWidth.
inline constexpr int kGreyBoxesMaxWidth = 65535;
std::vector<uint8_t> greyBoxes(const uint8_t* pixels, int width, int height, size_t stride, int w, int h);

} // namespace ondrel
