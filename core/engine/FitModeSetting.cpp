/*
 * Reads and writes the fit mode as one integer in the preferences.
 */
#include "core/engine/FitModeSetting.h"

#include "core/prefs/Preferences.h"

#include <algorithm>

namespace ondrel {

FitMode FitModeSetting::read(const Preferences& prefs) {
    return clamped(prefs.integer(kKey));
}

void FitModeSetting::write(Preferences& prefs, FitMode mode) {
    prefs.set(kKey, static_cast<int64_t>(rawValue(mode)));
}

FitMode FitModeSetting::clamped(int64_t raw) {
    // Clamping before the cast yields a declared mode: 7 becomes fill, -1 becomes fit.
    return static_cast<FitMode>(std::clamp<int64_t>(raw, 0, 2));
}

} // namespace ondrel
