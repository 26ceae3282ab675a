/*
 * Writes numbers with to_chars and reads them with from_chars, so the locale plays no part. Both
 * readers check the sign first, then demand that parsing ends exactly at the end of the text, so
 * blanks or trailing characters give none.
 */
#include "core/base/NumberText.h"

#include <charconv>
#include <cmath>

namespace ondrel::numtext {

namespace {

// from_chars takes a leading "-" but no "+"; a "+" is dropped here, and no second sign may follow.
bool signOk(std::string_view& text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // "+-5" would otherwise reach from_chars as "-5" and be accepted.
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
    }
    return !text.empty();
}

} // namespace

std::string shortest(double value) {
    // Ample for the shortest form of a double, at most 24 characters, so the result code needs no
    // check.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string shortestWithPoint(double value) {
    std::string text = shortest(value);
    // An exponent, as in "1e+22", already marks a double, and infinity must not become "inf.0".
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::optional<int64_t> readInteger(std::string_view text) {
    if (!signOk(text)) return std::nullopt;
    int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> readDouble(std::string_view text) {
    if (!signOk(text)) return std::nullopt;
    double value = 0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    // The writers above never write these; seen in storage they mean damage.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// The pieces are views into text, which must outlive them; an empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

} // namespace ondrel::numtext
