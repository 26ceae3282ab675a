/*
 * Decides whether a playlist's catalog is due for a refresh. The chosen mode is kept as a short
 * text and each playlist's last update under a key of its own. The interval modes depend on
 * `stamp` being called after an update; without it they stay due.
 */
#include "core/settings/UpdateStrategy.h"

#include "core/base/Saturating.h"
#include "core/prefs/Preferences.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace ondrel {
namespace {

struct Entry {
    UpdateStrategy::Mode mode;
    const char* raw;
    int64_t intervalMs; // 0: no interval
};

// The raw texts are what preferences hold, so renaming one turns stored choices into unknown
// values that fall back to the default.
constexpr std::array<Entry, 6> kModes{{
    {UpdateStrategy::Mode::hours3, "3h", 10'800'000},
    {UpdateStrategy::Mode::hours6, "6h", 21'600'000},
    {UpdateStrategy::Mode::hours12, "12h", 43'200'000},
    {UpdateStrategy::Mode::hours24, "24h", 86'400'000},
    {UpdateStrategy::Mode::start, "start", 0},
    {UpdateStrategy::Mode::manual, "manual", 0},
}};

const Entry& entryOf(UpdateStrategy::Mode mode) {
    for (const Entry& e : kModes)
        if (e.mode == mode) return e;
    // Row 1 is hours6, the same as kDefault; keep the two in step when reordering the table.
    return kModes[1];
}

} // namespace

const char* UpdateStrategy::raw(Mode mode) {
    return entryOf(mode).raw;
}

std::optional<UpdateStrategy::Mode> UpdateStrategy::fromRaw(std::string_view text) {
    for (const Entry& e : kModes)
        if (text == e.raw) return e.mode;
    return std::nullopt;
}

UpdateStrategy::Mode UpdateStrategy::current(const Preferences& prefs) {
    const std::optional<std::string> stored = prefs.text(kKey);
    return (stored ? fromRaw(*stored) : std::nullopt).value_or(kDefault);
}

std::string UpdateStrategy::lastUpdateKey(int64_t playlistId) {
    return "lastUpdate_" + std::to_string(playlistId);
}

int64_t UpdateStrategy::lastUpdateMs(int64_t playlistId, const Preferences& prefs) {
    const double stored = prefs.real(lastUpdateKey(playlistId));
    // 2^63 is the first double past the range; casting it or anything beyond is undefined.
    constexpr double kLimit = 9'223'372'036'854'775'808.0;
    // The bounds differ on purpose: -2^63 fits into int64_t and is accepted, 2^63 does not.
    if (!std::isfinite(stored) || stored >= kLimit || stored < -kLimit) return 0;
    return static_cast<int64_t>(stored);
}

bool UpdateStrategy::due(Mode mode, int64_t playlistId, const Preferences& prefs, int64_t nowMs) {
    if (mode == Mode::start) return true;
    if (mode == Mode::manual) return false;
    const int64_t last = lastUpdateMs(playlistId, prefs);
    if (last == 0) return true;
    // The limit is inclusive: "3h" is due exactly 10,800,000 ms after the stamp. A stamp in the
    // future gives a negative difference and is not due.
    return saturatingSub(nowMs, last) >= entryOf(mode).intervalMs;
}

void UpdateStrategy::stamp(int64_t playlistId, Preferences& prefs, int64_t nowMs) {
    prefs.set(lastUpdateKey(playlistId), static_cast<double>(nowMs));
}

} // namespace ondrel
