/*
 * Builds the three parts in the order their links need, families before failover and failover
 * before lease, then hands their ownership to the session's parts.
 */
#include "core/session/copies/CopyParts.h"

#include "core/session/copies/AccountLease.h"
#include "core/session/copies/CopyFailover.h"
#include "core/session/copies/CopyFamilies.h"

namespace ondrel {

CopyParts CopyParts::install(LiveParts& parts, Preferences& prefs, const Clock& clock) {
    auto families = std::make_unique<CopyFamilies>(prefs, clock);
    auto failover = std::make_unique<CopyFailover>(prefs, clock, *families);
    auto lease = std::make_unique<AccountLease>(failover->playingRefusedTest());
    // Taken before the moves empty the pointers; the objects themselves stay in place, so the
    // references hold as long as the parts do.
    CopyParts made{*failover, *families, *lease};
    parts.families = std::move(families);
    parts.failover = std::move(failover);
    parts.lease = std::move(lease);
    return made;
}

} // namespace ondrel
