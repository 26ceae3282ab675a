/*
 * Translates group rows between two spellings, the key used in memory and the text that is stored.
 * Both spellings follow one scheme and differ only in the favourites prefix, so the escape helpers
 * take the matching test as a parameter. A conversion first tries the text as a favourites entry;
 * otherwise it removes the escape of the source spelling before adding that of the target.
 */
#include "core/lists/order/FavKey.h"

#include "core/base/NumberText.h"

namespace ondrel::FavKey {
namespace {

// Whether a title must be escaped so that it does not read as a row of the other kind, or as
// another escaped title: the titles that read as a favourites entry, and those titles escaped.
template <class ReadsAsFavourite>
bool needsEscape(std::string_view title, ReadsAsFavourite readsAsFavourite) {
    // The test runs before an escape is peeled off, because kPrefix itself begins with kEscape.
    // Each round removes one character, so the loop ends at the latest with an empty title.
    for (;;) {
        if (readsAsFavourite(title)) return true;
        if (title.empty() || title.front() != kEscape) return false;
        title.remove_prefix(1);
    }
}

template <class ReadsAsFavourite>
std::string escaped(std::string_view title, ReadsAsFavourite readsAsFavourite) {
    std::string out;
    if (needsEscape(title, readsAsFavourite)) out += kEscape;
    out += title;
    return out;
}

template <class ReadsAsFavourite>
std::string unescaped(std::string_view text, ReadsAsFavourite readsAsFavourite) {
    // Only an escape that escaped() would have added is removed; a title such as "\x01abc" keeps
    // its first character.
    if (!text.empty() && text.front() == kEscape && needsEscape(text.substr(1), readsAsFavourite))
        text.remove_prefix(1);
    return std::string(text);
}

bool isKey(std::string_view text) {
    return listId(text).has_value();
}

bool isStored(std::string_view text) {
    return storedListId(text).has_value();
}

} // namespace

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

std::string ofGroup(std::string_view title) {
    return escaped(title, isKey);
}

std::optional<std::string> groupTitle(std::string_view key) {
    if (isKey(key)) return std::nullopt;
    return unescaped(key, isKey);
}

std::optional<std::string> groupTitle(const std::optional<std::string>& key) {
    return key ? groupTitle(std::string_view(*key)) : std::nullopt;
}

std::string storedOf(std::string_view key) {
    if (const auto id = listId(key)) return stored(*id);
    // A group titled "\x01fav:5" has the key "\x01\x01fav:5" and is stored as "\x01fav:5", which
    // needs no escape there.
    return storedOfTitle(unescaped(key, isKey));
}

std::string storedOfTitle(std::string_view title) {
    return escaped(title, isStored);
}

std::string fromStored(std::string_view text) {
    if (const auto id = storedListId(text)) return of(*id);
    // The stored text "\x01__fav__:7" names the title "__fav__:7", which is already a valid group
    // key.
    return ofGroup(unescaped(text, isStored));
}

std::optional<std::string> storedTitle(std::string_view text) {
    if (isStored(text)) return std::nullopt;
    return unescaped(text, isStored);
}

} // namespace ondrel::FavKey
