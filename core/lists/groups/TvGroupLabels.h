#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Labels of group and category titles: an optional code chip and the remaining text.
namespace ondrel::TvGroupLabels {

// Joins a chip and its text on screen: one no-break space.
inline constexpr std::string_view GAP = "\u00A0";
inline constexpr int badgeMin = 2;
inline constexpr int badgePercent = 15;

struct Lbl {
    std::optional<std::string> code;
    std::string text;
    bool category = false;
    bool hideCode = false;
    bool operator==(const Lbl&) const = default;

    // The text to show and how many UTF-16 units at its start belong to the chip.
    std::pair<std::string, size_t> display() const;
    bool isRegion() const;
    bool isCountry() const;
};

bool isStrong(char16_t u);
bool isWeak(char16_t u);

// The leading code of a title as written, and the rest.
std::optional<std::pair<std::string, std::string>> parsePrefix(std::string_view title);
std::optional<std::pair<std::u16string, std::u16string>> parsePrefix(std::u16string_view title);

Lbl of(std::string_view raw, bool plain = false);
std::vector<Lbl> sectionBadges(const std::vector<Lbl>& labels, const std::function<bool(size_t)>& isGroup);

} // namespace ondrel::TvGroupLabels
