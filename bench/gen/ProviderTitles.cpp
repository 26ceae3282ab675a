/*
 * Draws decorated film titles and their categories from one seeded Rng. It first names all the
 * categories, then gives each title a random category and builds its name from parts joined by
 * bars. Both loops take the language from the category index, so a title's film pool matches its
 * category's. The draws form one sequence, so adding, removing or moving one changes what follows
 * for the same seed.
 */
#include "bench/gen/ProviderTitles.h"

#include "bench/gen/Names.h"
#include "bench/gen/Rng.h"

#include <array>
#include <string_view>

namespace ondrel::bench {
namespace {

using namespace std::string_view_literals;

constexpr std::array kPlatforms{"NETFLIX"sv, "Disney+"sv, "AMZN"sv, "HBO Max"sv, "BluTV"sv,
                                "Exxen"sv,   "MUBI"sv,    "NF"sv,   "tv+"sv,     "Prime"sv};
constexpr std::array kQualities{"4K"sv, "HD"sv, "FHD"sv, "UHD"sv, "SD"sv, "Dublaj"sv, "Altyazılı"sv, "TR"sv};
constexpr std::array kRegions{"EX-YU"sv, "POLAND"sv, "MULTI"sv, "XYZ"sv};
constexpr std::array kSeasonWords{"Staffel 2"sv, "Sezon 3"sv, "1. Bölüm"sv, "Folge 12"sv, "Final"sv};
constexpr std::array kRatings{"7.5"sv, "8,1"sv, "6"sv, "9.2"sv};
constexpr std::array kCategoryJoins{" | "sv, " ➾ "sv, ": "sv};

template <class Array>
std::string_view any(Rng& rng, const Array& items) {
    return items[rng.below(items.size())];
}

int year(Rng& rng) {
    return rng.range(1950, 2025);
}

} // namespace

std::vector<ProviderTitle> providerTitles(size_t count, size_t categories, uint64_t seed) {
    const auto languages = bench::languages();
    Rng rng(seed);

    std::vector<std::string> categoryNames;
    categoryNames.reserve(categories);
    for (size_t c = 0; c < categories; ++c) {
        const Language& l = languages[c % languages.size()];
        std::string name =
            rng.percent(70) ? std::string(l.code) + std::string(any(rng, kCategoryJoins)) : std::string();
        name += std::string(rng.pick(l.filmGroups)) + " " + std::to_string(c);
        if (rng.percent(10)) name += " 4K";
        categoryNames.push_back(std::move(name));
    }

    std::vector<ProviderTitle> titles;
    titles.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // below() divides by its bound, so categories must be above zero whenever count is.
        const size_t category = rng.below(categories);
        const Language& l = languages[category % languages.size()];
        std::vector<std::string> parts;
        // The region is tried only when the 45% draw fails, so it leads about 2.75% of titles (5%
        // of the other 55%).
        if (rng.percent(45))
            parts.emplace_back(l.code);
        else if (rng.percent(5))
            parts.emplace_back(any(rng, kRegions));
        if (rng.percent(20)) parts.emplace_back(any(rng, kPlatforms));
        std::string title(rng.pick(l.films));
        if (rng.percent(30)) title += " (" + std::to_string(year(rng)) + ")";
        if (rng.percent(8)) title += " [" + std::string(any(rng, kQualities)) + "]";
        parts.push_back(std::move(title));
        if (rng.percent(10)) parts.emplace_back(any(rng, kSeasonWords));
        // This year is drawn apart from the bracketed one, so a title can read "Ayla (1987) |
        // 2003".
        if (rng.percent(35)) parts.push_back(std::to_string(year(rng)));
        if (rng.percent(30)) parts.emplace_back(any(rng, kQualities));
        if (rng.percent(8)) parts.emplace_back(any(rng, kRatings));

        std::string name;
        for (size_t p = 0; p < parts.size(); ++p) {
            // Each join draws its own spacing, so one name can mix both forms, as in "TR |
            // Ayla|HD".
            if (p) name += rng.percent(80) ? " | " : "|";
            name += parts[p];
        }
        titles.push_back({std::move(name), categoryNames[category]});
    }
    return titles;
}

} // namespace ondrel::bench
