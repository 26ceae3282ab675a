#pragma once

#include "core/records/Channel.h"

#include <optional>
#include <string>

namespace ondrel::test {

// A channel with only the fields the list rules read; every other field keeps its default.
inline Channel channel(std::string id, std::string name, std::optional<std::string> group = std::nullopt,
                       bool adult = false) {
    Channel c;
    c.id = std::move(id);
    c.name = std::move(name);
    c.grp = std::move(group);
    c.adult = adult;
    return c;
}

} // namespace ondrel::test
