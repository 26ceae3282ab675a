/*
 * Keeps a short rolling history of start durations per key and judges from it whether a key is
 * slow.
 */
#include "core/session/live/StartTimes.h"

#include <algorithm>

namespace ondrel {

void StartTimes::record(const std::string& key, int ms) {
    std::vector<int>& list = samples[key];
    list.push_back(ms);
    if (list.size() > kKept) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(kKept));
}

bool StartTimes::isSlow(const std::string& key) const {
    const auto found = samples.find(key);
    if (found == samples.end()) return false;
    // Exactly 5000 does not count: 6000, 5000, 99999 has two slow starts and returns true, one
    // lone failure returns false.
    return std::count_if(found->second.begin(), found->second.end(), [](int ms) { return ms > kSlowMs; }) > 1;
}

} // namespace ondrel
