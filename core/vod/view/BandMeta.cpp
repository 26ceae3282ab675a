/*
 * Gathers the non-empty parts first and joins them afterwards, so a missing part never leaves a
 * stray separator in the line.
 */
#include "core/vod/view/BandMeta.h"

#include "core/vod/VodFormat.h"

#include <unicode/unistr.h>
#include <vector>

namespace ondrel::VodView {

std::string bandMeta(const std::optional<std::string>& year, const std::optional<std::string>& rating,
                     const std::optional<std::string>& genre) {
    std::vector<std::string> parts;
    if (year && !year->empty()) {
        // Four characters, not bytes.
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(*year);
        std::string head;
        // moveIndex32 steps by code points and stops at the end of the text, so a year of fewer
        // than four characters is kept whole.
        text.tempSubString(0, text.moveIndex32(0, 4)).toUTF8String(head);
        parts.push_back(head);
    }
    if (const std::optional<std::string> shown = VodFormat::rating(rating); shown && !shown->empty())
        parts.push_back("\u2605 " + *shown);
    if (genre && !genre->empty()) parts.push_back(*genre);
    std::string line;
    for (const std::string& part : parts)
        line += (line.empty() ? "" : "  \u00B7  ") + part;
    return line;
}

} // namespace ondrel::VodView
