#pragma once

#include "core/records/Channel.h"
#include "core/session/channel/RecentChannel.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

class ChannelKey;

// The recently played channels, newest first, as the preference "recent_channels_json" keeps
// them. No entry carries an account: the id is in its stored form (ChannelKey) and the address
// only names the server, so a row plays through the catalog's channel of its id.
namespace RecentList {

inline constexpr size_t max = 20;
inline constexpr const char* kKey = "recent_channels_json";

// The channel in front, every other entry after it, cut to `max`; an adult channel, one of an
// adult group, or one whose id cannot be stored leaves the list as it is.
std::vector<RecentChannel> push(const std::vector<RecentChannel>& list, const Channel& channel,
                                const ChannelKey& key);
// The entries of the playlist, without the one whose stored id is `playingId`.
std::vector<RecentChannel> panel(const std::vector<RecentChannel>& list, int64_t playlistId,
                                 const std::optional<std::string>& playingId);
// A JSON array of objects whose keys are the field names; absent fields are left out.
std::string encode(const std::vector<RecentChannel>& list);
// Empty when there is no text or any entry does not read. A list written before entries were
// kept private comes back in the private form.
std::vector<RecentChannel> decode(const std::optional<std::string>& text, const ChannelKey& key);

// The scheme and host of an address, without account, path or query.
std::string serverOf(std::string_view url);

} // namespace RecentList

} // namespace ondrel
