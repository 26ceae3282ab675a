#pragma once

#include "core/records/Channel.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The channel ids a support agent sees and sends back. An id that holds an address (the ids
// of address playlists are their stream URLs, which may carry an account) is shown as an
// opaque reference instead: a keyed hash that tells nothing about the address and that the
// operations turn back into the channel's id. Keyed anew for each object, so the references
// of one session mean nothing outside it.
class SupportChannelIds {
public:
    static constexpr std::string_view kPrefix = "ref:";

    SupportChannelIds();

    // The id as the agent sees it. Never throws.
    std::string shown(const std::string& channelId) const;
    // The channel id that each given id names among the channels: the id itself when a
    // channel has it, else the channel whose reference it is; absent when it names none.
    std::vector<std::optional<std::string>> resolve(const std::vector<std::string>& given,
                                                    const std::vector<Channel>& channels) const;

    static bool holdsAddress(std::string_view channelId);

private:
    std::string reference(std::string_view channelId) const;

    std::array<unsigned char, 32> key_{};
};

} // namespace ondrel
