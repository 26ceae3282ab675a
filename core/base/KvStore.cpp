/*
 * Keeps the texts in a map under one mutex, which also covers the revision count.
 */
#include "core/base/KvStore.h"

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
    // Counts even a rewrite of the same text, so a reader may reparse needlessly.
    ++revision_;
}

std::optional<uint64_t> MemoryKv::revision() {
    std::lock_guard guard(lock_);
    return revision_;
}

} // namespace ondrel
