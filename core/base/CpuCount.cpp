/*
 * Works out how many CPUs may be used, as the smaller of the calling thread's affinity mask and
 * the process's cgroup v2 CPU quota. usableCpus joins the two: without a readable mask it takes
 * the hardware count, without a quota it applies no cap, and the result is at least 1. The
 * affinity is asked anew on each call.
 */
#include "core/base/CpuCount.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <thread>

namespace ondrel {

namespace {

std::optional<size_t> affinityCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return std::nullopt;
    const int count = CPU_COUNT(&set);
    if (count <= 0) return std::nullopt;
    return static_cast<size_t>(count);
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The quota of the process's own cgroup v2 folder, read once: it does not change while the
// process runs, and the files cost more than the affinity call.
std::optional<size_t> quotaCpus() {
    static const std::optional<size_t> quota = []() -> std::optional<size_t> {
        std::istringstream lines(fileText("/proc/self/cgroup"));
        for (std::string line; std::getline(lines, line);) {
            // The cgroup v2 entry has the form "0::/folder"; other lines belong to v1 hierarchies.
            if (!line.starts_with("0::")) continue;
            std::string folder = line.substr(3);
            if (folder == "/") folder.clear();
            // A file that cannot be opened reads as empty text, which cpusOfQuota turns into no
            // quota.
            return cpusOfQuota(fileText("/sys/fs/cgroup" + folder + "/cpu.max"));
        }
        return std::nullopt;
    }();
    return quota;
}

} // namespace

std::optional<size_t> cpusOfQuota(std::string_view cpuMax) {
    const size_t space = cpuMax.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view quotaText = cpuMax.substr(0, space);
    std::string_view periodText = cpuMax.substr(space + 1);
    while (!periodText.empty() && (periodText.back() == '\n' || periodText.back() == ' '))
        periodText.remove_suffix(1);
    uint64_t quota = 0;
    uint64_t period = 0;
    const auto readNumber = [](std::string_view text, uint64_t& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size();
    };
    // The word "max", which stands for no limit, is not a number and so gives no quota.
    if (!readNumber(quotaText, quota) || !readNumber(periodText, period) || period == 0 || quota == 0)
        return std::nullopt;
    // Rounds up: "150000 100000" gives 249999 / 100000 = 2, and a quota below one period still
    // counts as 1.
    return static_cast<size_t>((quota + period - 1) / period);
}

size_t usableCpus() {
    // hardware_concurrency may return 0 when the count is unknown.
    size_t cpus = affinityCpus().value_or(std::max<size_t>(1, std::thread::hardware_concurrency()));
    if (const std::optional<size_t> quota = quotaCpus()) cpus = std::min(cpus, *quota);
    return std::max<size_t>(1, cpus);
}

} // namespace ondrel
