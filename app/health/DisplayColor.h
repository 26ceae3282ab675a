#pragma once

#include <QColor>
#include <cstdint>
#include <string_view>

// The display colours of the colour values the health rules hand out.
namespace ondrel::DisplayColor {

// AARRGGBB in sRGB.
QColor fromArgb(uint32_t argb);

// "#AARRGGBB" (eight digits) or opaque "#RRGGBB" (any other length), the "#" optional; an empty
// or non-hexadecimal text gives the neutral grey 8A8F98.
QColor fromHexString(std::string_view text);

} // namespace ondrel::DisplayColor
