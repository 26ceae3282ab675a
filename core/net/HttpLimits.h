#pragma once

#include "core/net/Http.h"

namespace ondrel {
class Preferences;
}

namespace ondrel::net {

// The transfer bounds as the user's settings give them (megabytes and seconds), the
// defaults where a key is missing or not positive. The low-speed floor is always on here
// (1 KB/s over 60 s by default).
HttpLimits httpLimits(const Preferences& preferences);

} // namespace ondrel::net
