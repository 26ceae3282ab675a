#pragma once

#include <QString>
#include <functional>

namespace ondrel {

class Clock;
class ContentSource;
class SettingsSource;
class Preferences;
class SpeedRefStore;

// What the settings pages reach beyond their own state: the user's preferences, the speed
// history, the toast of the main window and the application model's content. The program sets it up once; a
// window test sets its own. Main thread.
struct SettingsEnv {
    Preferences* prefs = nullptr;
    SpeedRefStore* speedRefs = nullptr;
    std::function<void(const QString&)> say{};
    ContentSource* content = nullptr;
    // The account page's and inline sections' model, and the clock of the days left.
    SettingsSource* sections = nullptr;
    const Clock* clock = nullptr;

    static SettingsEnv& process();
};

} // namespace ondrel
