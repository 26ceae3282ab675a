#pragma once

#include <optional>
#include <string_view>

namespace ondrel {

// A network key names a network without revealing it ("wifi|-|1a2b3c4d").
struct NetKey {
    // Stands in where a text is required but the network path gives no key.
    static constexpr std::string_view UNKNOWN = "?";

    // False for none, a blank text and exactly "?"; a per-network record counts only such keys.
    static bool known(std::optional<std::string_view> key);
};

} // namespace ondrel
