/*
 * Remembers the last delivering connection the player closed and compares a later address and time
 * with it.
 */
#include "core/session/copies/LeaseWitness.h"

#include "core/session/copies/GhostLease.h"
#include "core/session/copies/GhostRule.h"

namespace ondrel {

void LeaseWitness::onDeliveringClosed(std::optional<std::string_view> closedUrl, int64_t now) {
    if (!closedUrl || closedUrl->empty()) return;
    url = std::string(*closedUrl);
    at = now;
}

bool LeaseWitness::fresh(std::optional<std::string_view> currentUrl, int64_t now) const {
    // The test of `url` comes first: with the initial `at`, the subtraction could overflow.
    if (!url || !currentUrl || now < at || now - at > GhostRule::WINDOW_MS) return false;
    // The direct comparison also covers addresses that have no provider key.
    return *currentUrl == *url || GhostLease::sameAccount(*url, currentUrl);
}

} // namespace ondrel
