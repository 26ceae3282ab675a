/*
 * Splits a raw name at its bars and chooses the part to show. After a leading language or region
 * part is dropped, the first part that isJunk does not recognise as platform, year, rating, date,
 * season or quality becomes the title; if all are junk, a season part is preferred to the first
 * part. The small matchers test a whole part, except hasSeasonWord, which looks for a word inside
 * it.
 */
#include "core/vod/VodTitle.h"

#include "core/lists/groups/ChannelNaming.h"
#include "core/text/Ascii.h"
#include "core/text/Regex.h"
#include "core/text/Trim.h"
#include "core/text/Utf.h"

#include <unordered_set>
#include <vector>

namespace ondrel::VodTitle {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Leading digits from `at`, at least `least` and at most `most`; answers the position after them.
std::string_view::size_type digits(std::string_view s, std::string_view::size_type at, size_t least,
                                   size_t most) {
    // Stops at the upper limit without looking further: "123" with a limit of 2 answers position
    // 2. Callers therefore compare the result with the text's size to reject longer numbers.
    size_t n = 0;
    while (at + n < s.size() && n < most && isDigit(s[at + n]))
        ++n;
    return n >= least ? at + n : std::string_view::npos;
}

// ^(19|20)[0-9]{2}$
bool isYear(std::string_view s) {
    return s.size() == 4 && (s.starts_with("19") || s.starts_with("20")) && isDigit(s[2]) && isDigit(s[3]);
}

// ^[0-9]{1,2}([.,][0-9])?$
bool isRating(std::string_view s) {
    const auto end = digits(s, 0, 1, 2);
    if (end == std::string_view::npos) return false;
    if (end == s.size()) return true;
    // The size test comes first and keeps both index accesses in range. "7,5" ends its digits at 1
    // and passes, since 1 + 2 is 3; "10.55" fails, since 2 + 2 is not 5.
    return end + 2 == s.size() && (s[end] == '.' || s[end] == ',') && isDigit(s[end + 1]);
}

// ^[0-9]{1,2}\.[0-9]{1,2}\.[0-9]{2,4}$
bool isDate(std::string_view s) {
    auto at = digits(s, 0, 1, 2);
    if (at == std::string_view::npos || at >= s.size() || s[at] != '.') return false;
    at = digits(s, at + 1, 1, 2);
    if (at == std::string_view::npos || at >= s.size() || s[at] != '.') return false;
    // A failed match gives npos, which never equals the size, so it needs no check of its own
    // here.
    return digits(s, at + 1, 2, 4) == s.size();
}

// ^[A-Z]{2,3}$
bool isLangPart(std::string_view s) {
    // Tests the shape only; clean asks ChannelNaming whether the letters are a known code.
    if (s.size() < 2 || s.size() > 3) return false;
    for (char c : s)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

// A season word anywhere in the part, as a whole word, in any case.
bool hasSeasonWord(std::string_view s) {
    static const text::Regex season("\\b(bölüm|sezon|staffel|folge|final[ie]?)\\b",
                                    text::Regex::CaseInsensitive);
    // "bölüm" is not in the list below because ASCII text cannot contain it, and "final" also
    // covers "finale" and "finali". Text with other characters goes straight to the pattern.
    if (text::isAscii(s)) {
        // Without one of the ASCII words no match is possible: the pattern runs only then.
        static constexpr std::string_view words[] = {"sezon", "staffel", "folge", "final"};
        bool maybe = false;
        for (std::string_view w : words)
            maybe = maybe || text::containsIgnoringAsciiCase(s, w);
        if (!maybe) return false;
    }
    return season.search(s);
}

std::string lowered(std::string_view s) {
    return text::isAscii(s) ? text::asciiLowered(s) : text::lower(s);
}

const std::unordered_set<std::string>& platforms() {
    // Compared with a whole lower-cased part, so "Apple" is junk and "Apple Pie" is not. New
    // entries must be lower-case.
    static const std::unordered_set<std::string> words{
        "netflix", "disney",    "amazon", "prime", "apple", "hbo",   "blutv", "exxen", "gain", "mubi",
        "tabii",   "paramount", "hulu",   "max",   "nf",    "amzn",  "amz",   "dsnp",  "dsny", "hmax",
        "exx",     "itun",      "gp",     "bein",  "atvp",  "todtv", "tod",   "tv+"};
    return words;
}

const std::unordered_set<std::string>& qualities() {
    static const std::unordered_set<std::string> words{"hd", "fhd",    "uhd",       "4k",       "sd",
                                                       "tr", "dublaj", "altyazılı", "altyazili"};
    return words;
}

bool isJunk(std::string_view part) {
    const std::string low = lowered(text::trimWhitespace(part));
    return platforms().contains(low) || isYear(part) || isRating(part) || isDate(part) ||
           hasSeasonWord(part) || qualities().contains(low);
}

// Junk only because of a season word.
bool isSeasonOnly(std::string_view part) {
    const std::string low = lowered(text::trimWhitespace(part));
    return !isYear(part) && !isRating(part) && !isDate(part) && !platforms().contains(low) &&
           !qualities().contains(low);
}

bool isRegionWord(std::string_view part) {
    std::string joined;
    // Hyphens are dropped first, so "EX-YU" matches as "EXYU"; the comparison is case-sensitive.
    for (char c : part)
        if (c != '-') joined.push_back(c);
    return joined == "EXYU" || joined == "POLAND";
}

} // namespace

std::string clean(std::string_view name) {
    // The parts are views into the name, so nothing is copied until the result is built.
    std::vector<std::string_view> parts;
    for (size_t from = 0;;) {
        const size_t bar = name.find('|', from);
        const std::string_view piece = text::trimWhitespace(
            name.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from));
        // Empty pieces are skipped, so doubled, leading and trailing bars add no part.
        if (!piece.empty()) parts.push_back(piece);
        if (bar == std::string_view::npos) break;
        from = bar + 1;
    }
    // Only blanks and bars were given: "||" comes back trimmed, a blank name comes back as it is.
    if (parts.empty()) {
        const std::string_view trimmed = text::trimWhitespace(name);
        return std::string(trimmed.empty() ? name : trimmed);
    }

    if (parts.size() >= 2) {
        const std::string_view first = parts[0];
        const bool candidate =
            isLangPart(first) ? ChannelNaming::langCode(first).has_value() : isRegionWord(first);
        // The first part stays when junk follows it, because it may be the title itself: "IT |
        // 2017" keeps "IT".
        if (candidate && !isJunk(parts[1])) parts.erase(parts.begin());
    }

    std::string_view title;
    bool found = false;
    for (std::string_view part : parts) {
        if (!isJunk(part)) {
            title = part;
            found = true;
            break;
        }
    }
    if (!found) {
        // "Max | 2015" consists of junk only and falls back to "Max", while "HD | Staffel 2 |
        // 2020" takes "Staffel 2" from the loop below.
        title = parts[0];
        for (std::string_view part : parts) {
            if (isSeasonOnly(part)) {
                title = part;
                break;
            }
        }
    }
    if (text::trimWhitespace(title).empty()) title = text::trimWhitespace(name);

    // The first part that is a year is appended; a year inside a longer part, as in "Der Film
    // 2019", does not count.
    for (std::string_view part : parts)
        if (isYear(part)) return std::string(title) + " | " + std::string(part);
    return std::string(title);
}

} // namespace ondrel::VodTitle
