/*
 * Reads the preference at each call: a stored 8 gives 8, while 0, -3 and 20 give 15.
 */
#include "core/settings/OsdDuration.h"

#include "core/prefs/Preferences.h"

namespace ondrel::OsdDuration {

int seconds(const Preferences& prefs) {
    if (!prefs.contains(kKey)) return 5;
    const int64_t stored = prefs.integer(kKey);
    return stored >= 1 && stored <= 15 ? static_cast<int>(stored) : 15;
}

} // namespace ondrel::OsdDuration
