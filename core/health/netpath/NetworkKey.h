#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// "<transport>|<middle or ->|<8 hex digits of the gateways' SHA-256>": tells networks apart
// without naming them.
struct NetworkKey {
    static std::string of(std::string_view transport, std::optional<std::string_view> middle,
                          std::vector<std::string> gateways);
};

struct NetChange {
    // Both keys known and different; a key appearing or disappearing is no change.
    static bool changed(std::optional<std::string_view> oldKey, std::optional<std::string_view> newKey);
};

} // namespace ondrel
