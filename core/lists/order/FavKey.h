#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Keys of the rows of the live group column. A favourites row is U+0001, "fav:" and a list id;
// a playlist group is its title, except that a title which reads as a favourites key (or as
// such a title escaped) gets one more U+0001 in front, so no title can name a favourites list.
// Where a row is stored (the saved group order, the remembered last group) a favourites row is
// written "__fav__:<listId>" and a title as it is, with the same one-character escape for a
// title that would read as such an entry.
namespace ondrel::FavKey {

inline constexpr std::string_view kPrefix = "\x01"
                                            "fav:";
inline constexpr std::string_view kStoredPrefix = "__fav__:";
inline constexpr char kEscape = '\x01';

// The list id of "\x01fav:<n>" when the rest reads as a decimal 64-bit integer.
std::optional<int64_t> listId(std::string_view key);
std::optional<int64_t> listId(const std::optional<std::string>& key);
inline std::optional<int64_t> listId(const std::string& key) {
    return listId(std::string_view(key));
}
inline std::optional<int64_t> listId(const char* key) {
    return listId(std::string_view(key));
}
std::string of(int64_t listId);
std::string stored(int64_t listId);
// The list id of "__fav__:<n>".
std::optional<int64_t> storedListId(std::string_view text);

// The key of the playlist group with this title.
std::string ofGroup(std::string_view title);
// The group title a key names; absent for a favourites key.
std::optional<std::string> groupTitle(std::string_view key);
std::optional<std::string> groupTitle(const std::optional<std::string>& key);
inline std::optional<std::string> groupTitle(const std::string& key) {
    return groupTitle(std::string_view(key));
}
inline std::optional<std::string> groupTitle(const char* key) {
    return groupTitle(std::string_view(key));
}

// The stored text of a key, and the key of a stored text (an old stored text reads the same).
std::string storedOf(std::string_view key);
std::string storedOfTitle(std::string_view title);
std::string fromStored(std::string_view text);
// The group title a stored text names; absent for a favourites entry.
std::optional<std::string> storedTitle(std::string_view text);

} // namespace ondrel::FavKey
