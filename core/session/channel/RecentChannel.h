#pragma once

#include "core/records/Channel.h"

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

    // The channel's fields; the catch-up days always, -1 included.
    static RecentChannel of(const Channel& channel);
    // The channel rebuilt from the record: no catch-up days when they are absent, never a
    // separator, not adult.
    Channel channel() const;

    friend bool operator==(const RecentChannel&, const RecentChannel&) = default;
};

} // namespace ondrel
