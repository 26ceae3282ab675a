/*
 * Lends out a preferences pointer under the same mutex that close() takes to clear it.
 */
#include "core/health/netpath/PreferenceLink.h"

namespace ondrel {

bool PreferenceLink::with(const std::function<void(Preferences&)>& use) {
    std::lock_guard guard(lock_);
    if (!preferences_) return false;
    // The lock is held meanwhile, so `use` must not call back into this link.
    use(*preferences_);
    return true;
}

void PreferenceLink::close() {
    std::lock_guard guard(lock_);
    preferences_ = nullptr;
}

} // namespace ondrel
