/*
 * Builds channels for the session tests and reduces channel lists to their ids, so that an
 * expectation can name the channels it wants by id alone.
 */
#pragma once

#include "core/records/Channel.h"

#include <optional>
#include <string>
#include <vector>

namespace ondrel::test {

// A live channel of playlist 1 with its own address.
inline Channel liveChannel(const std::string& id, const std::string& name, int64_t num = 1,
                           std::optional<std::string> group = std::string("DE: Sport"),
                           std::optional<std::string> epg = std::nullopt) {
    // The id ends the address, so different ids have different streams, while host and account are
    // the same for all.
    return Channel{.id = id,
                   .playlistId = 1,
                   .num = num,
                   .name = name,
                   .grp = std::move(group),
                   .streamUrl = "http://tv.example/live/acc/pw/" + id + ".ts",
                   .epgChannelId = std::move(epg)};
}

inline std::vector<std::string> idsOf(const std::vector<Channel>& channels) {
    std::vector<std::string> out;
    for (const Channel& c : channels)
        out.push_back(c.id);
    return out;
}

} // namespace ondrel::test
