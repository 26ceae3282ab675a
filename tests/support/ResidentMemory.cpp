#include "tests/support/ResidentMemory.h"

#include <fstream>
#include <string>

namespace ondrel::test {

long peakRssKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

bool resetPeakRss() {
    // Writing "5" to clear_refs resets the peak to the current resident set.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

} // namespace ondrel::test
