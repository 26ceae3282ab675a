#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Display texts of the metadata providers attach to films, series and episodes. Pure, any
// thread, the same in every interface language: numbers with a decimal point, dates as
// day.month.year.
namespace ondrel::VodFormat {

struct Runtime {
    int64_t h = 0;
    int64_t m = 0;

    friend bool operator==(const Runtime&, const Runtime&) = default;
};

// Above this no rating scale goes (panels rate out of 10, some out of 100).
inline constexpr double kRatingTop = 100;

// One decimal ("7,5" gives "7.5", "8" gives "8.0"); a text that is no number comes back
// trimmed; none for nothing, "null", a number not above 0 or above the scale's top, and a
// number that is not finite ("NaN", "inf", "1e999").
std::optional<std::string> rating(const std::optional<std::string>& text);
// "h:mm:ss" or "mm:ss" as hours and whole minutes; none under a minute or over 12 hours.
std::optional<Runtime> runtime(const std::optional<std::string>& text);
// The same running time in seconds, with the same bounds.
std::optional<int64_t> runtimeSeconds(const std::optional<std::string>& text);
// The first d.m.yyyy date of a title as "dd.mm.yyyy"; none when the date is the title's whole
// first part, or is no plausible date.
std::optional<std::string> airDate(const std::optional<std::string>& text);
// The number before "bölüm" or "bolum" ("12. Bölüm" gives 12).
std::optional<int64_t> episodeNumber(const std::optional<std::string>& text);
// The streaming platform a title comes from, by its name's parts and letter runs, then by its
// category.
std::optional<std::string> platform(const std::optional<std::string>& name,
                                    const std::optional<std::string>& category);

// Keys (lower-case letters) and labels; the name table is searched in this order.
const std::vector<std::pair<std::string, std::string>>& platformName();
// Abbreviations, looked up by exact key only.
const std::unordered_map<std::string, std::string>& platformAbbr();

} // namespace ondrel::VodFormat
