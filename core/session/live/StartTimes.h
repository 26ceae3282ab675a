#pragma once

#include <map>
#include <string>
#include <vector>

namespace ondrel {

// How long the last three starts of each channel took, in milliseconds, oldest first; a start
// that did not succeed counts as 99999.
struct StartTimes {
    static constexpr int kFailed = 99999;
    static constexpr size_t kKept = 3;
    static constexpr int kSlowMs = 5000;

    std::map<std::string, std::vector<int>> samples;

    void record(const std::string& key, int ms);
    // More than one of the remembered starts took over five seconds.
    bool isSlow(const std::string& key) const;

    friend bool operator==(const StartTimes&, const StartTimes&) = default;
};

} // namespace ondrel
