#pragma once

namespace ondrel {

class Preferences;

// How long the on-screen controls stay up after input: the setting "osdDurationSec" in 1...15 s,
// 5 s when it is absent, 15 s for any other stored value.
namespace OsdDuration {
inline constexpr const char* kKey = "osdDurationSec";
int seconds(const Preferences& prefs);
} // namespace OsdDuration

} // namespace ondrel
