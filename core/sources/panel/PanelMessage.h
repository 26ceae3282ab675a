#pragma once

#include <optional>
#include <string>

namespace ondrel {

// One message the web panel holds for this device.
struct PanelMessage {
    std::string id{};
    std::optional<std::string> title{};
    std::optional<std::string> body{};
    std::optional<std::string> imageUrl{};
    std::optional<std::string> from{};
    std::optional<std::string> webUrl{};

    friend bool operator==(const PanelMessage&, const PanelMessage&) = default;
};

} // namespace ondrel
