#pragma once

#include "core/session/parts/LiveParts.h"

namespace ondrel {

class AccountLease;
class Clock;
class CopyFailover;
class CopyFamilies;
class Preferences;

// The failover, lease and family parts of the live session, made together because each reads
// the others: the families skip what the failover tried, the lease asks whether the playing copy
// was refused. The preferences and the clock must outlive the parts; none of the three may be
// replaced alone, as the failover reads the families it was made with.
struct CopyParts {
    CopyFailover& failover;
    CopyFamilies& families;
    AccountLease& lease;

    // Puts the three into `parts`, replacing what they held there.
    static CopyParts install(LiveParts& parts, Preferences& prefs, const Clock& clock);
};

} // namespace ondrel
