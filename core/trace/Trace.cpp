#include "trace/Trace.h"

#include "base/Clock.h"

#include <cstdio>
#include <mutex>

namespace ondrel::trace {
namespace {

// One lock for the whole program's trace, so lines of different threads never mix.
struct Logger {
    std::mutex mutex;
    std::function<void(std::string_view)> sink;
    const Clock* clock = nullptr;
};

Logger& logger() {
    static Logger instance;
    return instance;
}

} // namespace

void log(std::string_view message) {
    // Tracing must never fail the caller.
    try {
        Logger& l = logger();
        std::lock_guard lock(l.mutex);
        const Clock& clock = l.clock ? *l.clock : Clock::system();
        std::string line = "KANIT ";
        line += std::to_string(clock.wallSeconds());
        line += ' ';
        line += message;
        if (l.sink) {
            l.sink(line);
            return;
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    } catch (...) {
    }
}

void setSink(std::function<void(std::string_view line)> sink) {
    Logger& l = logger();
    std::lock_guard lock(l.mutex);
    l.sink = std::move(sink);
}

void setClock(const Clock* clock) {
    Logger& l = logger();
    std::lock_guard lock(l.mutex);
    l.clock = clock;
}

} // namespace ondrel::trace
