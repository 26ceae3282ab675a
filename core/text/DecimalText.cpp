#include "core/text/DecimalText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ondrel::DecimalText {

std::optional<int64_t> readInteger(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    // The magnitude is read unsigned so that the lowest 64-bit value still fits.
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr auto max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (!negative && magnitude > max) return std::nullopt;
    if (negative && magnitude > max + 1) return std::nullopt;
    if (negative)
        return magnitude == max + 1 ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
    return static_cast<int64_t>(magnitude);
}

std::optional<double> readNumber(std::string_view text) {
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    size_t digits = 0;
    size_t points = 0;
    for (char c : body) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || points > 1) return std::nullopt;
    // from_chars takes no leading '+'.
    std::string_view parse = text.front() == '+' ? text.substr(1) : text;
    double value = 0;
    const auto [end, error] =
        std::from_chars(parse.data(), parse.data() + parse.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != parse.data() + parse.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace ondrel::DecimalText
