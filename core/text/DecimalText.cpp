/*
 * Reads a decimal text into a double: a scan of the characters settles the accepted form, then
 * std::from_chars computes the value.
 */
#include "core/text/DecimalText.h"

#include <charconv>
#include <cmath>

namespace ondrel::DecimalText {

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
    // At least one digit means that text is not empty when front() is read below. "5." and ".5"
    // pass; "-" and "1.2.3" do not.
    if (digits == 0 || points > 1) return std::nullopt;
    // from_chars takes no leading '+'.
    std::string_view parse = text.front() == '+' ? text.substr(1) : text;
    double value = 0;
    const auto [end, error] =
        std::from_chars(parse.data(), parse.data() + parse.size(), value, std::chars_format::fixed);
    // A value too large for a double, such as one of 400 digits, sets the error and gives nullopt.
    if (error != std::errc() || end != parse.data() + parse.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace ondrel::DecimalText
