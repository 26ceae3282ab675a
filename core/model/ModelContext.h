#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ondrel {

class AppCore;
class Clock;
class MainQueue;
class Preferences;
class TimerSource;

// What the model's parts around AppCore share: its state and stores, the preferences, the
// main thread, the clock, the timers and the user texts. Main thread only.
struct ModelContext {
    AppCore& core;
    Preferences& prefs;
    MainQueue& main;
    const Clock& clock;
    TimerSource& timers;
    std::function<std::string(std::string_view)> text; // a user text by key
    std::function<std::string()> lang;                 // the interface language code
};

} // namespace ondrel
