#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Keys of the favourites rows of the live group column: U+0001, "fav:" and a list id. Where
// such a row is stored (the saved group order, the remembered last group) it is written
// "__fav__:<listId>".
namespace ondrel::FavKey {

inline constexpr std::string_view kPrefix = "\x01"
                                            "fav:";
inline constexpr std::string_view kStoredPrefix = "__fav__:";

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

} // namespace ondrel::FavKey
