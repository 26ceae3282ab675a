#include "app/health/DisplayColor.h"

#include <optional>

namespace ondrel::DisplayColor {
namespace {

constexpr uint32_t kGrey = 0xFF8A8F98;

// The text as an unsigned 32-bit number in base 16: an optional "+", or a "-" before zeros only;
// none for any other character, no digits, or a value above 0xFFFFFFFF.
std::optional<uint32_t> hexValue(std::string_view text) {
    bool negative = false;
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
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
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    if (negative && value != 0) return std::nullopt;
    return static_cast<uint32_t>(value);
}

} // namespace

QColor fromArgb(uint32_t argb) {
    return QColor::fromRgb(static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
                           static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24 & 0xFF));
}

QColor fromHexString(std::string_view text) {
    if (text.starts_with('#')) text.remove_prefix(1);
    const std::optional<uint32_t> value = hexValue(text);
    // Also for an unreadable text of eight characters, where the grey's zero alpha byte would
    // otherwise make it invisible.
    if (!value) return fromArgb(kGrey);
    if (text.size() == 8) return fromArgb(*value);
    return fromArgb(0xFF000000u | (*value & 0xFFFFFF));
}

} // namespace ondrel::DisplayColor
