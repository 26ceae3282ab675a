#include "app/health/DisplayColor.h"

#include <optional>

namespace ondrel::DisplayColor {
namespace {

constexpr uint32_t kGrey = 0xFF8A8F98;

std::optional<uint64_t> hexValue(std::string_view digits) {
    // More than 16 digits cannot be held; treat them like any other unreadable text.
    if (digits.empty() || digits.size() > 16) return std::nullopt;
    uint64_t value = 0;
    for (const char c : digits) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    return value;
}

} // namespace

QColor fromArgb(uint32_t argb) {
    return QColor::fromRgb(static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
                           static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24 & 0xFF));
}

QColor fromHexString(std::string_view text) {
    if (text.starts_with('#')) text.remove_prefix(1);
    const std::optional<uint64_t> value = hexValue(text);
    if (!value) return fromArgb(kGrey);
    if (text.size() == 8) return fromArgb(static_cast<uint32_t>(*value));
    return fromArgb(0xFF000000u | static_cast<uint32_t>(*value & 0xFFFFFF));
}

} // namespace ondrel::DisplayColor
