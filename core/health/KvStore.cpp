/*
 * Two text stores with the same operations: MemoryKv keeps a map and a change counter under one
 * mutex, DefaultsKv passes everything on to the preferences.
 */
#include "core/health/KvStore.h"

#include "core/prefs/Preferences.h"

namespace ondrel {

std::optional<std::string> MemoryKv::getString(std::string_view key) {
    std::lock_guard guard(lock_);
    const auto it = m_.find(key);
    if (it == m_.end()) return std::nullopt;
    return it->second;
}

void MemoryKv::putString(std::string_view key, std::string value) {
    std::lock_guard guard(lock_);
    m_.insert_or_assign(std::string(key), std::move(value));
    // Rises on every put, even when the value stays the same.
    ++revision_;
}

std::optional<uint64_t> MemoryKv::revision() {
    std::lock_guard guard(lock_);
    return revision_;
}

std::optional<std::string> DefaultsKv::getString(std::string_view key) {
    std::optional<Preferences::Value> value = preferences_.value(key);
    if (!value) return std::nullopt;
    // A preference of another type reads as absent and is not converted to text.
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
