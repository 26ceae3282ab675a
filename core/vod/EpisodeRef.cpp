/*
 * Makes the texts that name an episode: its short code, and its title freed from a leading code.
 */
#include "core/text/Regex.h"
#include "core/text/Trim.h"
#include "core/vod/SeriesDetail.h"

#include <cstdio>

namespace ondrel {

std::string EpisodeRef::tag() const {
    // Two 64-bit numbers of at most 20 characters, two letters and the final NUL need 43 bytes.
    char text[64];
    std::snprintf(text, sizeof text, "S%02lldE%02lld", static_cast<long long>(season),
                  static_cast<long long>(episode));
    return text;
}

std::string EpisodeRef::displayTitle() const {
    static const text::Regex prefix("^.*?S\\d{1,2}E\\d{1,3}\\s*[-\\u2013:]\\s*",
                                    text::Regex::CaseInsensitive);
    const std::string_view trimmed = text::trimWhitespace(title);
    // The pattern is anchored at the start, so the length of the match is also where the rest
    // begins: "Dark S01E02 - " is cut after 14 characters.
    if (const auto match = prefix.firstMatch(title)) {
        const std::string_view rest =
            text::trimWhitespace(std::string_view(title).substr(match->text().size()));
        // A title that is nothing but the prefix, such as "Dark S01E02 -", falls through and is
        // shown whole.
        if (!rest.empty()) return std::string(rest);
    }
    return std::string(trimmed.empty() ? std::string_view(title) : trimmed);
}

} // namespace ondrel
