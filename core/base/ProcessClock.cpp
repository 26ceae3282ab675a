/*
 * Dates the process start by adding the ticks since boot in /proc/self/stat to the boot time in
 * /proc/stat. The result is kept from first use on, and elapsed time is the given or current wall
 * time minus it, held at zero or above.
 */
#include "core/base/ProcessClock.h"

#include "core/base/Clock.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace ondrel {

namespace {

std::optional<long long> number(std::string_view text) {
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

std::optional<int64_t> ProcessClock::kernelStartWallMs() {
    // /proc/self/stat field 22 is the start in clock ticks after boot; /proc/stat has the boot time.
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name (field 2) may hold spaces; the fields after it follow its ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // Counting starts at 3 because the field right after the ')' is the third; a missing or
    // malformed field 22 leaves -1.
    long long ticks = -1;
    for (int index = 3; index <= 22 && fields >> field; ++index)
        if (index == 22) ticks = number(field).value_or(-1);
    if (ticks < 0) return std::nullopt;

    std::ifstream system("/proc/stat");
    long long bootSeconds = -1;
    for (std::string entry; std::getline(system, entry);)
        if (entry.rfind("btime ", 0) == 0) bootSeconds = number(entry.substr(6)).value_or(-1);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (bootSeconds <= 0 || perSecond <= 0) return std::nullopt;
    // With 100 ticks a second, boot at 1000 s and 250 ticks give 1002500 ms; multiplying before
    // dividing keeps the fraction of a second.
    const int64_t start = bootSeconds * 1000 + ticks * 1000 / perSecond;
    if (start <= 0) return std::nullopt;
    return start;
}

int64_t ProcessClock::processStartWallMs() {
    // A local static is initialised once even when threads race here, so later changes to the wall
    // clock don't move the start.
    static const int64_t start = kernelStartWallMs().value_or(Clock::system().wallMs());
    return start;
}

int64_t ProcessClock::elapsedMs() {
    return elapsedMs(Clock::system().wallMs());
}

int64_t ProcessClock::elapsedMs(int64_t wallNowMs) {
    return std::max<int64_t>(wallNowMs - processStartWallMs(), 0);
}

} // namespace ondrel
