#pragma once

#include <QColor>
#include <cstdint>
#include <string_view>

// The display colours of the colour values the health rules hand out.
namespace ondrel::DisplayColor {

// AARRGGBB in sRGB.
QColor fromArgb(uint32_t argb);

// Hexadecimal text with one optional "#": eight characters are AARRGGBB, any other length is
// opaque with the low six digits. The digits may follow a "+", or a "-" when they are all zeros.
// An empty text, any other character or a value above 0xFFFFFFFF gives the opaque neutral grey
// 8A8F98, at every length.
QColor fromHexString(std::string_view text);

} // namespace ondrel::DisplayColor
