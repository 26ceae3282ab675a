/*
 * Lowers, compares, searches and trims byte texts, with asciiLower as the one rule for case. The
 * prefix and substring tests cut out a piece of matching length and leave the comparison to
 * equalsIgnoringAsciiCase. The trims copy nothing: their views point into the caller's text.
 */
#include "core/text/Ascii.h"

namespace ondrel::text {

std::string asciiLowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // The loop indexes both texts by the size of the first, so unequal lengths must leave here.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool containsIgnoringAsciiCase(std::string_view text, std::string_view needle) {
    // Must come before needle[0] is read; an empty needle counts as contained.
    if (needle.empty()) return true;
    if (text.size() < needle.size()) return false;
    const char first = asciiLower(needle[0]);
    // Comparing the first byte spares most positions the full comparison.
    for (size_t i = 0; i + needle.size() <= text.size(); ++i)
        if (asciiLower(text[i]) == first && equalsIgnoringAsciiCase(text.substr(i, needle.size()), needle))
            return true;
    return false;
}

std::string_view trimSpacesTabs(std::string_view text) {
    return trimAscii(text, " \t");
}

std::string_view trimAscii(std::string_view text, std::string_view characters) {
    const size_t first = text.find_first_not_of(characters);
    // Nothing but cut characters, or an empty text. Past this point the search from the end is
    // sure to find something: "  ab " has first 2 and last 3, so 2 bytes remain.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

} // namespace ondrel::text
