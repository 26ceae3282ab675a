#pragma once

#include "core/net/Http.h"

namespace ondrel {
class Preferences;
}

namespace ondrel::net {

// The transfer bounds as the user's settings give them (megabytes and seconds), the
// defaults where a key is missing or not positive.
HttpLimits httpLimits(const Preferences& preferences);

} // namespace ondrel::net
