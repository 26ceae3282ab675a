/*
 * Remembers the last known key and compares each new one with it. An unknown key never replaces a
 * remembered one, so after "A", none and "A" again, the last comparison is "A" with "A".
 */
#include "core/health/netpath/NetWatch.h"

#include "core/health/netpath/NetKey.h"
#include "core/health/netpath/NetworkKey.h"

namespace ondrel {

namespace {

std::optional<std::string_view> view(const std::optional<std::string>& key) {
    return key ? std::optional<std::string_view>(*key) : std::nullopt;
}

} // namespace

bool NetWatch::observe(const std::optional<std::string>& key,
                       const std::optional<std::string>& fallbackPrev) {
    const std::optional<std::string>& previous = key_ ? key_ : fallbackPrev;
    // previous may refer to key_ itself, so this comparison must come before key_ is assigned.
    const bool changed = NetChange::changed(view(previous), view(key));
    if (NetKey::known(view(key))) {
        key_ = key;
    } else if (!key_ && NetKey::known(view(fallbackPrev))) {
        key_ = fallbackPrev;
    }
    return changed;
}

void NetWatch::seed(const std::optional<std::string>& key) {
    if (!key_ && NetKey::known(view(key))) key_ = key;
}

} // namespace ondrel
