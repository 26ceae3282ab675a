#pragma once

#include "core/engine/FitMode.h"

#include <cstdint>

namespace ondrel {

class Preferences;

// The player's fit mode as the preferences keep it: one integer under "video_fit_mode", 0 fit,
// 1 zoom, 2 fill. The player, the sessions and the settings page read and write it only here,
// so that every one of them reads a stored value alike.
class FitModeSetting {
public:
    static constexpr const char* kKey = "video_fit_mode";

    // The stored mode, fit when absent; a value outside 0...2 is clamped into it.
    static FitMode read(const Preferences& prefs);
    static void write(Preferences& prefs, FitMode mode);
    // Any integer clamped into 0...2, as a choice or a stored value is taken.
    static FitMode clamped(int64_t raw);
};

} // namespace ondrel
