/*
 * Fills placeholders in text by building a new string in one pass from left to right. Both
 * functions copy the input through and swap in the value where a marker stands; what was put in is
 * not scanned again, so a value that itself contains the marker cannot cause a second replacement.
 */
#include "core/reports/text/PlaceholderText.h"

namespace ondrel::placeholder {

// Matches do not overlap, since the search resumes behind the marker just replaced. With "{p} of
// {p}", "{p}" and "40%" the result is "40% of 40%"; a text without the marker comes back
// unchanged.
std::string replaceAll(std::string_view text, std::string_view placeholder, std::string_view value) {
    // An empty marker would be found at every position without moving `from` forward, so the loop
    // below would never end.
    if (placeholder.empty()) return std::string(text);
    std::string out;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(placeholder, from);
        if (at == std::string_view::npos) break;
        out.append(text.substr(from, at - from));
        out.append(value);
        from = at + placeholder.size();
    }
    // The tail behind the last match. If the text ends with the marker, `from` equals the length
    // and substr gives an empty view instead of throwing.
    out.append(text.substr(from));
    return out;
}

// A "%" that is the last character, or that stands before anything but "d" or "%", is copied as it
// is: "%5d" stays "%5d". Each "%d" gets the same number, and no "%d" is required.
std::string formatInteger(std::string_view format, int64_t n) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 'd') {
                out += std::to_string(n);
                ++i;
                continue;
            }
            // Both characters are consumed together, so "%%d" gives "%d" and the number is not put
            // in.
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

} // namespace ondrel::placeholder
