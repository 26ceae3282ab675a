#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

// One recently played channel as the recent-channels panel lists it.
struct RecentChannel {
    std::string id{};
    int64_t pl = 0;
    int64_t num = 0;
    std::string name{};
    std::optional<std::string> grp{};
    std::optional<std::string> logo{};
    std::string url{};
    std::optional<std::string> epg{};
    std::optional<std::string> arch{};
    std::optional<int64_t> archD{};
    std::optional<std::string> archS{};

    friend bool operator==(const RecentChannel&, const RecentChannel&) = default;
};

} // namespace ondrel
