#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class Preferences;

// How often a playlist's catalog is refreshed when it is opened.
struct UpdateStrategy {
    enum class Mode { hours3, hours6, hours12, hours24, start, manual };

    static constexpr const char* kKey = "updateStrategy";
    static constexpr Mode kDefault = Mode::hours6;

    // "3h", "6h", "12h", "24h", "start", "manual".
    static const char* raw(Mode mode);
    static std::optional<Mode> fromRaw(std::string_view text);

    // The stored mode; a missing or unknown value gives "6h".
    static Mode current(const Preferences& prefs);
    // "start" is always due and "manual" never; the others once their interval has passed
    // since the playlist's last recorded update, or when none is recorded. The elapsed time
    // saturates, so a stamp far in the past or future never wraps around.
    static bool due(Mode mode, int64_t playlistId, const Preferences& prefs, int64_t nowMs);
    // The playlist's last recorded update in whole milliseconds, truncated toward zero; 0 when
    // none is recorded, and also for a stored value that is not a finite number within the
    // 64-bit range (it can only come from outside the program).
    static int64_t lastUpdateMs(int64_t playlistId, const Preferences& prefs);
    // Records nowMs as the playlist's last update ("lastUpdate_<id>", a double).
    static void stamp(int64_t playlistId, Preferences& prefs, int64_t nowMs);

    static std::string lastUpdateKey(int64_t playlistId);
};

} // namespace ondrel
