/*
 * Builds the live and the stored form of a favourites row's key and reads the list id back from
 * either; text without the matching prefix gives none, so the readers also tell whether a key is
 * such a row.
 */
#include "core/model/FavKey.h"

#include "core/base/NumberText.h"

namespace ondrel::FavKey {

std::optional<int64_t> listId(std::string_view key) {
    if (!key.starts_with(kPrefix)) return std::nullopt;
    return numtext::readInteger(key.substr(kPrefix.size()));
}

std::optional<int64_t> listId(const std::optional<std::string>& key) {
    return key ? listId(std::string_view(*key)) : std::nullopt;
}

std::string of(int64_t id) {
    return std::string(kPrefix) + std::to_string(id);
}

std::string stored(int64_t id) {
    return std::string(kStoredPrefix) + std::to_string(id);
}

std::optional<int64_t> storedListId(std::string_view text) {
    if (!text.starts_with(kStoredPrefix)) return std::nullopt;
    return numtext::readInteger(text.substr(kStoredPrefix.size()));
}

} // namespace ondrel::FavKey
