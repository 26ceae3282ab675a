#pragma once

#include <string>
#include <vector>

namespace ondrel {

class Preferences;

// The program's time zone: every clock time on screen is formatted in ICU's default zone.
struct AppClock {
    static constexpr const char* kKey = "tz_id";

    // The zones the time-zone page offers, in its order: "" (the system's zone), then
    // "Europe/Vienna", "Europe/Istanbul", "Europe/Berlin", "Europe/London", "UTC".
    static const std::vector<std::string>& zones();

    // A stored, known zone identifier becomes the default zone; otherwise the system's zone
    // is read afresh and made the default.
    static void apply(const Preferences& prefs);
};

} // namespace ondrel
