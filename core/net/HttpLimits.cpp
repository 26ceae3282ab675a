/*
 * Builds the transfer bounds from the struct's defaults, replacing a value only when its
 * preference is present and positive. Sizes go through a helper that turns megabytes into bytes;
 * times and speed are read directly.
 */
#include "core/net/HttpLimits.h"

#include "core/prefs/Preferences.h"

#include <algorithm>

namespace ondrel::net {

namespace {

// Megabytes beyond this would overflow the byte count; nobody means them.
constexpr int64_t kMaxMegabytes = int64_t{1} << 40;

uint64_t megabytes(const Preferences& preferences, const char* key, uint64_t fallback) {
    if (!preferences.contains(key)) return fallback;
    const int64_t value = preferences.integer(key);
    if (value <= 0) return fallback;
    // Capping before the shift keeps the largest result at 2^60 bytes, within 64 bits; a setting
    // of 512 gives 536870912.
    return static_cast<uint64_t>(std::min(value, kMaxMegabytes)) << 20;
}

} // namespace

HttpLimits httpLimits(const Preferences& preferences) {
    HttpLimits limits;
    limits.memoryBytes = megabytes(preferences, HttpLimits::memoryKey, limits.memoryBytes);
    limits.fileBytes = megabytes(preferences, HttpLimits::fileKey, limits.fileBytes);
    if (preferences.contains(HttpLimits::transferKey)) {
        const double seconds = preferences.real(HttpLimits::transferKey);
        if (seconds > 0) limits.transferSec = seconds;
    }
    // The struct leaves the floor off at 0, so it is switched on first; a zero or negative setting
    // then cannot turn it off.
    limits.lowSpeedBytesPerSec = HttpLimits::defaultLowSpeedBytesPerSec;
    if (preferences.contains(HttpLimits::lowSpeedBytesKey)) {
        const int64_t bytes = preferences.integer(HttpLimits::lowSpeedBytesKey);
        // The megabyte cap serves here as a plain ceiling on bytes per second.
        if (bytes > 0) limits.lowSpeedBytesPerSec = static_cast<uint64_t>(std::min(bytes, kMaxMegabytes));
    }
    if (preferences.contains(HttpLimits::lowSpeedTimeKey)) {
        const double seconds = preferences.real(HttpLimits::lowSpeedTimeKey);
        if (seconds > 0) limits.lowSpeedSec = seconds;
    }
    return limits;
}

} // namespace ondrel::net
