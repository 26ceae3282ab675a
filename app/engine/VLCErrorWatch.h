#pragma once

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <optional>
#include <string_view>

struct vlc_log_t;

namespace ondrel {

// Reads the player library's log and keeps the last HTTP error code (400 to 599) it finds:
// when the player fails it reports no cause, and an HTTP refusal shows only in its log.
// Messages arrive on the library's logging threads; the code is kept under one lock.
class VLCErrorWatch {
public:
    // The level asked of the library, on the scale 0 errors, 1 warnings, 2 information,
    // 3 debug: errors and warnings reach the watch.
    std::atomic<int> level{1};

    // The code in one log message, when its module or its text speaks of HTTP.
    static std::optional<int> code(std::string_view message, std::string_view module);

    // The log-receiver callback; the message's level is not used (the library filtered).
    void handleMessage(std::string_view message, int logLevel, std::string_view module);

    std::optional<int> lastHttpCode() const;
    void resetHttpCode();

    // The library's log callback (libvlc_log_cb) with the watch as its data: copies the
    // message and hands it on when its level is within `level`.
    static void logCallback(void* data, int vlcLevel, const vlc_log_t* context, const char* format,
                            va_list arguments);

private:
    mutable std::mutex lock_;
    std::optional<int> http_;
};

} // namespace ondrel
