#pragma once

namespace ondrel {

class Preferences;

// The program's time zone: every clock time on screen is formatted in ICU's default zone.
struct AppClock {
    static constexpr const char* kKey = "tz_id";

    // A stored, known zone identifier becomes the default zone; otherwise the system's zone
    // is read afresh and made the default.
    static void apply(const Preferences& prefs);
};

} // namespace ondrel
