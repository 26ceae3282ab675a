#pragma once

#include <optional>
#include <string>

namespace ondrel {

// The last known network key, and whether a path update really changed the network: a switch
// to an unknown network and back is no change. Main thread only.
class NetWatch {
public:
    // fallbackPrev: the key to compare with while none is known yet (the stall episode's).
    bool observe(const std::optional<std::string>& key, const std::optional<std::string>& fallbackPrev);
    void seed(const std::optional<std::string>& key);
    const std::optional<std::string>& key() const { return key_; }

private:
    std::optional<std::string> key_;
};

} // namespace ondrel
