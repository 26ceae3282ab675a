#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ondrel {

class AppCore;
class Clock;
class MainQueue;
class Preferences;

// What the model's parts around AppCore share: its state and stores, the preferences, the
// main thread, the clock and the user texts. Main thread only.
struct ModelContext {
    AppCore& core;
    Preferences& prefs;
    MainQueue& main;
    const Clock& clock;
    std::function<std::string(std::string_view)> text; // a user text by key
    std::function<std::string()> lang;                 // the interface language code
    // Runs work on the main thread once ms milliseconds have passed.
    std::function<void(int64_t ms, std::function<void()>)> after;
};

} // namespace ondrel
