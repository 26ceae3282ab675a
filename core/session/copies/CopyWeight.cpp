/*
 * Reads quality tags out of a copy's name and turns them into numbers for ordering. `of` gives a
 * weight that rises with quality, while `resolutionRank` gives a rank that puts full HD first. The
 * tag tests expect a name that has already been through `lowered`, because they compare with
 * lower-case words only.
 */
#include "core/session/copies/CopyWeight.h"

#include "core/text/Ascii.h"
#include "core/text/Utf.h"

#include <initializer_list>

namespace ondrel::CopyWeight {
namespace {

bool wordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool anyWord(std::string_view text, std::initializer_list<std::string_view> words) {
    for (const std::string_view w : words)
        if (hasWord(text, w)) return true;
    return false;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

std::string lowered(std::string_view name) {
    return text::isAscii(name) ? text::asciiLowered(name) : text::lower(name, "en_US_POSIX");
}

bool hasWord(std::string_view lowered, std::string_view word) {
    // The search resumes one character after a rejected hit: in "uhd hd" the "hd" at 1 follows a
    // "u" and fails, the one at 4 passes.
    for (size_t at = lowered.find(word); at != std::string_view::npos; at = lowered.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at == 0 || !wordByte(lowered[at - 1])) && (end == lowered.size() || !wordByte(lowered[end])))
            return true;
    }
    return false;
}

bool isUhd(std::string_view lowered) {
    return anyWord(lowered, {"uhd", "4k", "2160", "2160p"});
}

bool isHevc(std::string_view lowered) {
    return anyWord(lowered, {"hevc", "h265", "h.265"});
}

int resolutionRank(std::string_view lowered) {
    if (hasWord(lowered, "fhd") || contains(lowered, "1080")) return 0;
    if (hasWord(lowered, "hd") || contains(lowered, "720")) return 1;
    if (hasWord(lowered, "sd") || contains(lowered, "576") || contains(lowered, "480")) return 3;
    return 2;
}

int of(std::string_view name) {
    const std::string n = lowered(name);
    // The first match wins, so "4k hevc" weighs 4 and "hevc 720p" weighs 3.
    if (isUhd(n)) return uhd;
    if (isHevc(n)) return hevc;
    // "1080" may stand anywhere, since the word test would refuse "1080p" for its trailing letter.
    if (hasWord(n, "fhd") || contains(n, "1080")) return fhd;
    if (hasWord(n, "hd") || contains(n, "720")) return hd;
    if (hasWord(n, "sd") || contains(n, "576")) return sd;
    if (contains(n, "480")) return sd;
    return fhd;
}

int current(std::string_view name, int measuredHeight) {
    // The measured height can only raise the weight: "hd" at 2160 lines gives 4, at 576 lines it
    // stays 1.
    return std::max(of(name), measuredHeight > 1088 ? uhd : 0);
}

} // namespace ondrel::CopyWeight
