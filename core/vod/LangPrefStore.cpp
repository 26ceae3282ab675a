/*
 * Two stores behind one interface: one hands each call on to Preferences, which it only references
 * and which must outlive it, the other keeps a map.
 */
#include "core/vod/LangPrefStore.h"

#include "core/prefs/Preferences.h"

namespace ondrel {

std::optional<std::string> PreferencesLangStore::string(std::string_view key) const {
    return preferences_.text(key);
}

void PreferencesLangStore::set(std::string_view key, const std::string& value) {
    preferences_.set(key, value);
}

void PreferencesLangStore::remove(std::string_view key) {
    preferences_.remove(key);
}

std::optional<std::string> MemoryLangStore::string(std::string_view key) const {
    // The map's transparent comparison allows a lookup by string_view without building a string.
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void MemoryLangStore::set(std::string_view key, const std::string& value) {
    values_.insert_or_assign(std::string(key), value);
}

void MemoryLangStore::remove(std::string_view key) {
    // Removing an absent key does nothing.
    if (const auto found = values_.find(key); found != values_.end()) values_.erase(found);
}

} // namespace ondrel
