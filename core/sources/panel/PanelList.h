#pragma once

#include <optional>
#include <string>

namespace ondrel {

// One playlist as the web panel assigns it to this device.
struct PanelList {
    std::string name{};
    std::string type{}; // "M3U" or "XTREAM"
    // M3U: the address as delivered; XTREAM: the server base "<scheme>://<host>[:<port>]".
    std::string url{};
    std::optional<std::string> user{};
    std::optional<std::string> pass{};
    bool isDefault = false;

    friend bool operator==(const PanelList&, const PanelList&) = default;
};

} // namespace ondrel
