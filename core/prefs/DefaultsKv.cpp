/*
 * Passes the KvStore calls on to the preferences; reads use value() rather than text(), which
 * would turn a stored number or flag into a text.
 */
#include "core/prefs/DefaultsKv.h"

#include "core/prefs/Preferences.h"

namespace ondrel {

std::optional<std::string> DefaultsKv::getString(std::string_view key) {
    std::optional<Preferences::Value> value = preferences_.value(key);
    if (!value) return std::nullopt;
    if (auto* text = std::get_if<std::string>(&*value)) return std::move(*text);
    return std::nullopt;
}

void DefaultsKv::putString(std::string_view key, std::string value) {
    preferences_.set(key, std::move(value));
}

std::optional<uint64_t> DefaultsKv::revision() {
    return preferences_.revision();
}

} // namespace ondrel
