#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace ondrel {

class Preferences;

// The per-playlist channel choices the zapping ring and the search read: the hidden channels
// and a saved channel order per group.
namespace ChannelManage {

std::string hiddenKey(int64_t playlistId); // "vw_ch_hidden_<id>"
// Missing: none.
std::set<std::string> hidden(int64_t playlistId, const Preferences& prefs);
// The group's entry of "vw_ch_order_<id>", a JSON object of arrays of channel ids; missing or
// not such an object: empty.
std::vector<std::string> order(int64_t playlistId, const std::string& group, const Preferences& prefs);

} // namespace ChannelManage
} // namespace ondrel
