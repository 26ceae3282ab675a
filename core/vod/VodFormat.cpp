/*
 * Turns optional raw texts into values for display: a rating, a running time, an air date, an
 * episode number and the name of a streaming platform. Each of these functions gives an absent
 * result when its text is absent, does not fit or falls outside the accepted range, except that
 * rating hands a text that is no number back trimmed. The patterns and tables are function-local
 * statics, built at first use and only read afterwards. platform looks at the name before the
 * category and lower-cases both, so the table keys must be lower-case.
 */
#include "core/vod/VodFormat.h"

#include "core/base/NumberText.h"
#include "core/text/Regex.h"
#include "core/text/Trim.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ondrel::VodFormat {
namespace {

// The patterns are compiled once for the process; each call only searches.
const text::Regex& datePattern() {
    // Groups 1 to 3 are day, month and year. The date must stand between separators or the ends of
    // the text; the lookahead keeps the separator after it out of the match, while the one before
    // it is part of group 0.
    static const text::Regex pattern("(?:^|[\\s|])(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?=[\\s|]|$)");
    return pattern;
}
const text::Regex& episodePattern() {
    // "Show | 12. bolum" gives 12, while "12345. bolum" gives no match: at most four digits are
    // taken, and they must follow a separator or the start.
    static const text::Regex pattern("(?:^|[\\s|])(\\d{1,4})\\s*\\.\\s*(?:bölüm|bolum)(?=[\\s|]|$)",
                                     text::Regex::CaseInsensitive);
    return pattern;
}
const text::Regex& letterRunPattern() {
    static const text::Regex pattern("[A-Za-z]{2,}");
    return pattern;
}
// The three words of a category that are searched as whole words.
struct WordPatterns {
    // Without the word boundaries "today" would count as tod and "skyline" as sky.
    text::Regex tod{"\\btod\\b"};
    text::Regex sky{"\\bsky\\b"};
    text::Regex bbc{"\\bbbc\\b"};
};
const WordPatterns& words() {
    static const WordPatterns patterns;
    return patterns;
}

// The texts of all groups of the first match, the whole match first; a group that took no part
// gives "".
std::optional<std::vector<std::string>> firstGroups(const text::Regex& pattern, std::string_view text) {
    const std::optional<text::RegexMatch> match = pattern.firstMatch(text);
    if (!match) return std::nullopt;
    std::vector<std::string> groups;
    for (const std::optional<std::string>& group : match->groups)
        groups.push_back(group.value_or(""));
    return groups;
}

// Written as the C locale writes it, whatever locale the process runs in.
std::string withOneDecimal(double value) {
    // The largest double has 309 digits before the point; with a sign, the point and one decimal
    // that makes 312, so the buffer is long enough for every finite value.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

// Expects a value that is not negative, as the zeros would go in front of the sign. 5 at width 2
// gives "05"; a longer number stays whole.
std::string padded(int64_t value, size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

// A number the reader refuses only for being out of the finite doubles ("nan", "inf", "1e999").
bool notFinite(std::string_view number) {
    // from_chars accepts no leading plus sign.
    if (number.starts_with('+')) number.remove_prefix(1);
    double value = 0;
    const char* end = number.data() + number.size();
    const auto result = std::from_chars(number.data(), end, value, std::chars_format::general);
    // Left-over characters mean the text is no number at all: "8/10" stops at the slash.
    if (result.ptr != end) return false;
    return result.ec == std::errc::result_out_of_range || !std::isfinite(value);
}

// Two numbers are minutes and seconds, three are hours, minutes and seconds: 45:30 gives 2730,
// 1:30:00 gives 5400. No part is held to 59, so 90:00 gives 5400 too. Any other count gives an
// absent result.
std::optional<int64_t> secondsOf(const std::vector<int64_t>& numbers) {
    int64_t seconds = 0;
    if (numbers.size() == 2) {
        // The builtins return true on overflow, so huge numbers end as absent instead of as
        // undefined signed arithmetic.
        if (__builtin_mul_overflow(numbers[0], int64_t{60}, &seconds) ||
            __builtin_add_overflow(seconds, numbers[1], &seconds))
            return std::nullopt;
        return seconds;
    }
    if (numbers.size() == 3) {
        int64_t minutes = 0;
        if (__builtin_mul_overflow(numbers[0], int64_t{3600}, &seconds) ||
            __builtin_mul_overflow(numbers[1], int64_t{60}, &minutes) ||
            __builtin_add_overflow(seconds, minutes, &seconds) ||
            __builtin_add_overflow(seconds, numbers[2], &seconds))
            return std::nullopt;
        return seconds;
    }
    return std::nullopt;
}

// Lower-case, letters only.
std::string letterKey(std::string_view piece) {
    // "Disney+" gives "disney" and "Apple TV+" gives "appletv"; a piece such as "2021" gives an
    // empty key.
    std::string key;
    for (char32_t scalar : text::scalars(text::lower(piece)))
        if (text::isLetter(scalar)) text::appendUtf8(key, scalar);
    return key;
}

const std::unordered_map<std::string, std::string>& platformNameByKey() {
    static const std::unordered_map<std::string, std::string> byKey(platformName().begin(),
                                                                    platformName().end());
    return byKey;
}

std::optional<std::string> byAbbreviation(const std::string& key) {
    const auto found = platformAbbr().find(key);
    if (found == platformAbbr().end()) return std::nullopt;
    return found->second;
}

} // namespace

// The order matters to the category search in platform, where the first key found wins: "hbo max"
// holds both "hbo" and "max", so "hbo" must come first to give HBO Max.
const std::vector<std::pair<std::string, std::string>>& platformName() {
    static const std::vector<std::pair<std::string, std::string>> table{{"netflix", "Netflix"},
                                                                        {"disney", "Disney+"},
                                                                        {"disneyplus", "Disney+"},
                                                                        {"amazon", "Prime Video"},
                                                                        {"prime", "Prime Video"},
                                                                        {"primevideo", "Prime Video"},
                                                                        {"amazonprime", "Prime Video"},
                                                                        {"apple", "Apple TV+"},
                                                                        {"appletv", "Apple TV+"},
                                                                        {"appletvplus", "Apple TV+"},
                                                                        {"hbo", "HBO Max"},
                                                                        {"hbomax", "HBO Max"},
                                                                        {"max", "Max"},
                                                                        {"blutv", "BluTV"},
                                                                        {"exxen", "Exxen"},
                                                                        {"gain", "Gain"},
                                                                        {"mubi", "MUBI"},
                                                                        {"tabii", "tabii"},
                                                                        {"paramount", "Paramount+"},
                                                                        {"paramountplus", "Paramount+"},
                                                                        {"hulu", "Hulu"}};
    return table;
}

// Compared with a whole piece or a whole run of letters of the name, not searched inside the
// category, where "nf" would also be found in "info".
const std::unordered_map<std::string, std::string>& platformAbbr() {
    static const std::unordered_map<std::string, std::string> table{
        {"nf", "Netflix"},     {"amzn", "Prime Video"},  {"amz", "Prime Video"}, {"dsnp", "Disney+"},
        {"dsny", "Disney+"},   {"hmax", "HBO Max"},      {"exx", "Exxen"},       {"itun", "iTunes"},
        {"gp", "Google Play"}, {"bein", "beIN Connect"}, {"atvp", "Apple TV+"},  {"todtv", "TOD"},
        {"tod", "TOD"}};
    return table;
}

std::optional<std::string> rating(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string trimmed(text::trimWhitespace(*text));
    if (trimmed.empty() || text::lower(trimmed) == "null") return std::nullopt;
    std::string number = trimmed;
    std::replace(number.begin(), number.end(), ',', '.');
    const std::optional<double> value = numtext::readDouble(number);
    // A text that is no number is returned with its own commas, not from the copy in which they
    // became points.
    if (!value) return notFinite(number) ? std::nullopt : std::optional<std::string>(trimmed);
    if (!(*value > 0) || *value > kRatingTop) return std::nullopt;
    return withOneDecimal(*value);
}

std::optional<int64_t> runtimeSeconds(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::vector<int64_t> numbers;
    for (std::string_view piece : numtext::split(text::trimBlanks(*text), ':'))
        if (const auto value = numtext::readInteger(text::trimBlanks(piece))) numbers.push_back(*value);
    const std::optional<int64_t> seconds = secondsOf(numbers);
    // One minute to twelve hours, both ends included.
    if (!seconds || *seconds < 60 || *seconds > 43200) return std::nullopt;
    return seconds;
}

std::optional<Runtime> runtime(const std::optional<std::string>& text) {
    const std::optional<int64_t> seconds = runtimeSeconds(text);
    if (!seconds) return std::nullopt;
    // Left-over seconds are dropped: 5430 gives 1 hour, and the remaining 1830 give 30 minutes.
    return Runtime{.h = *seconds / 3600, .m = *seconds % 3600 / 60};
}

std::optional<std::string> airDate(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string_view trimmed = text::trimWhitespace(*text);
    const auto groups = firstGroups(datePattern(), trimmed);
    if (!groups) return std::nullopt;
    const auto day = numtext::readInteger((*groups)[1]);
    const auto month = numtext::readInteger((*groups)[2]);
    const auto year = numtext::readInteger((*groups)[3]);
    // The first match alone counts; when it is out of range, no later date in the text is tried.
    if (!day || !month || !year || *day < 1 || *day > 31 || *month < 1 || *month > 12 || *year < 1990 ||
        *year > 2100)
        return std::nullopt;
    // A date that is the title's whole first part is shown by the title itself.
    const std::string_view firstPiece = text::trimBlanks(trimmed.substr(0, trimmed.find('|')));
    // "05.03.2021 | Show" has the date as its first part and gives nothing; "Show | 5.3.2021" has
    // "Show" there and gives "05.03.2021". Without a bar the whole text is the first part.
    if (firstPiece == text::trimBlanks((*groups)[0])) return std::nullopt;
    return padded(*day, 2) + "." + padded(*month, 2) + "." + padded(*year, 4);
}

std::optional<int64_t> episodeNumber(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto groups = firstGroups(episodePattern(), *text);
    if (!groups) return std::nullopt;
    return numtext::readInteger((*groups)[1]);
}

std::optional<std::string> platform(const std::optional<std::string>& name,
                                    const std::optional<std::string>& category) {
    const std::string nameText = name.value_or("");
    for (std::string_view piece : numtext::split(nameText, '|')) {
        // Tested before letterKey, which would drop the plus and leave "tv", a key in neither
        // table.
        if (text::lower(text::trimBlanks(piece)) == "tv+") return "Apple TV+";
        const std::string key = letterKey(piece);
        if (key.empty()) continue;
        if (const auto found = platformNameByKey().find(key); found != platformNameByKey().end())
            return found->second;
        if (auto label = byAbbreviation(key)) return label;
    }
    // Finds abbreviations joined to other text, as in "NF-Show", whose piece key is "nfshow". Full
    // names are not tried here: in "No Pain No Gain" the word "gain" would name a platform.
    for (const text::RegexMatch& run : letterRunPattern().allMatches(nameText))
        if (auto label = byAbbreviation(text::lower(run.text()))) return label;

    if (!category) return std::nullopt;
    const std::string lowered = text::lower(*category);
    for (const auto& [key, label] : platformName())
        if (lowered.find(key) != std::string::npos) return label;
    const auto contains = [&](std::string_view part) { return lowered.find(part) != std::string::npos; };
    if (contains("bein")) return "beIN Connect";
    if (words().tod.search(lowered)) return "TOD";
    if (contains("turkcell tv+")) return "Turkcell TV+";
    if (contains("d-smart")) return "D-Smart GO";
    if (contains("puhu")) return "PuhuTV";
    if (contains("rtl+")) return "RTL+";
    if (words().sky.search(lowered)) return "Sky";
    if (words().bbc.search(lowered)) return "BBC";
    return std::nullopt;
}

} // namespace ondrel::VodFormat
