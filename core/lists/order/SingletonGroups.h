#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Playlists that put every title into a group of its own: detection of such group lists, the
// test whether a group merely repeats its only item's title, and the keypad jump.
namespace ondrel::SingletonGroups {

inline constexpr int minSingletons = 15;
inline constexpr int minPercent = 70;
inline constexpr int jumpMinItems = 200;

// Takes the item count of every group of a section.
bool detect(const std::vector<int>& itemCounts);
bool sameAsTitle(const std::optional<std::string>& group, const std::optional<std::string>& title);
// The letters of a telephone keypad digit ("7" -> "PQRS"); nothing for any other character.
std::optional<std::string> t9(std::string_view character);
// Position of the first name whose first letter or number is one of the letters, or -1.
int jumpIndex(const std::vector<std::string>& names, std::string_view letters);

} // namespace ondrel::SingletonGroups
