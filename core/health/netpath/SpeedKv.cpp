/*
 * Implements one key-value interface twice, over preferences reached through a link and over a map
 * in memory. In the first, every access runs inside PreferenceLink::with(), so after the link is
 * closed reads give their defaults and writes do nothing. The second guards its map with a mutex
 * held for one call at a time, so a read followed by a write is not one atomic step.
 */
#include "core/health/netpath/SpeedKv.h"

#include "core/health/netpath/PreferenceLink.h"
#include "core/prefs/Preferences.h"

namespace ondrel {

// Nobody else holds this link and nothing here closes it, so the preferences must outlive the
// store.
SpeedDefaultsKv::SpeedDefaultsKv(Preferences& preferences)
    : link_(std::make_shared<PreferenceLink>(preferences)) {}

SpeedDefaultsKv::SpeedDefaultsKv(std::shared_ptr<PreferenceLink> link)
    : link_(std::move(link)) {}

std::optional<std::string> SpeedDefaultsKv::getString(std::string_view key) {
    std::optional<std::string> text;
    // The answer of with() is not needed: if the callback did not run, the text is still empty.
    link_->with([&](Preferences& preferences) { text = preferences.text(key); });
    return text;
}

void SpeedDefaultsKv::setString(std::string_view key, std::optional<std::string> value) {
    link_->with([&](Preferences& preferences) {
        // Only a missing value removes the key; an empty text is stored as a value.
        if (value) {
            preferences.set(key, std::move(*value));
        } else {
            preferences.remove(key);
        }
    });
}

bool SpeedDefaultsKv::getBool(std::string_view key) {
    bool flag = false;
    link_->with([&](Preferences& preferences) { flag = preferences.flag(key); });
    return flag;
}

void SpeedDefaultsKv::setBool(std::string_view key, bool value) {
    link_->with([&](Preferences& preferences) { preferences.set(key, value); });
}

std::vector<std::string> SpeedDefaultsKv::keys(std::string_view prefix) {
    std::vector<std::string> found;
    link_->with([&](Preferences& preferences) {
        for (std::string& key : preferences.keys())
            if (key.starts_with(prefix)) found.push_back(std::move(key));
    });
    return found;
}

void SpeedDefaultsKv::remove(std::string_view key) {
    link_->with([&](Preferences& preferences) { preferences.remove(key); });
}

std::optional<std::string> SpeedMemoryKv::getString(std::string_view key) {
    std::lock_guard guard(lock_);
    const auto it = m_.find(key);
    if (it == m_.end()) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::nullopt;
}

void SpeedMemoryKv::setString(std::string_view key, std::optional<std::string> value) {
    std::lock_guard guard(lock_);
    if (!value) {
        // find() takes the string_view as it is thanks to the map's transparent comparator, so no
        // temporary string is built; erasing goes through the iterator.
        if (const auto it = m_.find(key); it != m_.end()) m_.erase(it);
        return;
    }
    // Texts and flags share one map, so this also replaces a flag stored under the same key.
    m_.insert_or_assign(std::string(key), std::move(*value));
}

bool SpeedMemoryKv::getBool(std::string_view key) {
    std::lock_guard guard(lock_);
    const auto it = m_.find(key);
    if (it == m_.end()) return false;
    const auto* flag = std::get_if<bool>(&it->second);
    return flag && *flag;
}

void SpeedMemoryKv::setBool(std::string_view key, bool value) {
    std::lock_guard guard(lock_);
    m_.insert_or_assign(std::string(key), value);
}

std::vector<std::string> SpeedMemoryKv::keys(std::string_view prefix) {
    std::lock_guard guard(lock_);
    std::vector<std::string> found;
    for (const auto& [key, value] : m_)
        if (key.starts_with(prefix)) found.push_back(key);
    return found;
}

void SpeedMemoryKv::remove(std::string_view key) {
    std::lock_guard guard(lock_);
    if (const auto it = m_.find(key); it != m_.end()) m_.erase(it);
}

} // namespace ondrel
