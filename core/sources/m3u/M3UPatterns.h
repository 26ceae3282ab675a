#pragma once

#include "core/text/Regex.h"

#include <cstddef>
#include <optional>
#include <string_view>

// The patterns of the M3U kind typing. The two that run on nearly every entry, the season
// and episode code and the year, are matched by hand with exactly the regular expressions'
// meaning (ICU's \d is any decimal digit, its \s includes the Unicode spaces, and
// case-insensitive letters include U+017F and U+212A); the rest are ICU expressions.
namespace ondrel::m3u {

// A match as byte positions in the searched UTF-8 text, with the two captured numbers
// (nullopt when a capture holds digits outside ASCII, which do not read as integers).
struct CodeMatch {
    size_t begin = 0;
    size_t end = 0;
    std::optional<int64_t> first;
    std::optional<int64_t> second;
};

// "(?<![A-Za-z0-9])S(\d{1,3})\s?E(\d{1,4})(?!\d)", ignoring case.
std::optional<CodeMatch> findSxxEyy(std::string_view text);
// "(?<!\d)(?:19|20)\d{2}(?!\d)": the last match.
std::optional<std::string_view> lastYear(std::string_view text);
bool hasYear(std::string_view text);

// Cheap pre-tests.
bool maybeSxxEyy(std::string_view text); // an "s" or "S" directly followed by an ASCII digit
bool hasNumeric(std::string_view text);  // a decimal digit of any script
bool maybeYear(std::string_view text);   // holds "19" or "20"
// weakEp needs a digit right after one of its words' last letters (a e l m n o p s),
// with at most a "." and a space between.
bool maybeWeakEp(std::string_view text);

// "(?<![\dA-Za-z])(\d{1,2})x(\d{2,3})(?!\d)", ignoring case: the first match.
std::optional<CodeMatch> findNxNN(std::string_view text);

struct Patterns {
    text::Regex nxnn;
    text::Regex vodToken;
    text::Regex filmWord;
    text::Regex seriesWord;
    text::Regex liveWord;
    text::Regex weakEp;
};
// Compiled once, on first use; safe to share between threads.
const Patterns& patterns();

} // namespace ondrel::m3u
