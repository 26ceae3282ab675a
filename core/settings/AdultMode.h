#pragma once

namespace ondrel {

class Preferences;

// How adult groups and titles are handled: hidden, or shown behind the PIN. Stored as the flag
// "adult_hide", not as a raw text; a missing flag reads as shown behind the PIN.
struct AdultMode {
    enum class Mode { hidden, pin };

    static constexpr const char* kKey = "adult_hide";

    // "hidden", "pin".
    static const char* raw(Mode mode);
    static Mode current(const Preferences& prefs);
    static bool hides(const Preferences& prefs) { return current(prefs) == Mode::hidden; }
    static void set(Preferences& prefs, Mode mode);
};

} // namespace ondrel
