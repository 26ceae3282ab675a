/*
 * Translates between the two modes and one boolean preference, where true means hidden; nothing is
 * cached, so each read asks the preferences again.
 */
#include "core/settings/AdultMode.h"

#include "core/prefs/Preferences.h"

namespace ondrel {

const char* AdultMode::raw(Mode mode) {
    return mode == Mode::hidden ? "hidden" : "pin";
}

AdultMode::Mode AdultMode::current(const Preferences& prefs) {
    return prefs.flag(kKey) ? Mode::hidden : Mode::pin;
}

void AdultMode::set(Preferences& prefs, Mode mode) {
    prefs.set(kKey, mode == Mode::hidden);
}

} // namespace ondrel
