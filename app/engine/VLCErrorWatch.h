#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string_view>

namespace ondrel {

// Reads the player library's log and keeps the last HTTP error code (400 to 599) it finds:
// when the player fails it reports no cause, and an HTTP refusal shows only in its log.
// The controller hands it the messages on the main thread; the code is kept under one lock,
// so any thread may read it.
class VLCErrorWatch {
public:
    // The level asked of the library, on the scale 0 errors, 1 warnings, 2 information,
    // 3 debug: errors and warnings reach the watch.
    std::atomic<int> level{1};

    // The code in one log message, when its module or its text speaks of HTTP: a word of its
    // own, never digits of an address the message names.
    static std::optional<int> code(std::string_view message, std::string_view module);

    // One message of the library's log; its level is not used (the controller filtered).
    void handleMessage(std::string_view message, int logLevel, std::string_view module);

    std::optional<int> lastHttpCode() const;
    void resetHttpCode();

private:
    mutable std::mutex lock_;
    std::optional<int> http_;
};

} // namespace ondrel
