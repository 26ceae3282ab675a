/*
 * Reads the channel choices of one playlist from the preferences. The hidden ids come from a text
 * array, while the orders of all groups share one JSON object, from which a caller gets the entry
 * of a single group. Every call reads and parses the stored value again, and nothing is cached or
 * written here.
 */
#include "core/lists/order/ChannelManage.h"

#include "core/prefs/Preferences.h"
#include "core/prefs/TextArray.h"

#include <map>
#include <nlohmann/json.hpp>

namespace ondrel::ChannelManage {
namespace {

std::map<std::string, std::vector<std::string>> orderMap(int64_t playlistId, const Preferences& prefs) {
    std::map<std::string, std::vector<std::string>> map;
    const auto stored = prefs.text("vw_ch_order_" + std::to_string(playlistId));
    if (!stored) return map;
    // The last argument turns exceptions off, so broken text gives a discarded value that the next
    // line catches.
    const auto parsed = nlohmann::json::parse(*stored, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return map;
    for (const auto& [group, ids] : parsed.items()) {
        // One entry of the wrong type rejects the whole map, including groups already read, so a
        // half-valid order is not applied.
        if (!ids.is_array()) return {};
        std::vector<std::string>& slot = map[group];
        for (const auto& id : ids) {
            if (!id.is_string()) return {};
            slot.push_back(id.get<std::string>());
        }
    }
    return map;
}

} // namespace

std::string hiddenKey(int64_t playlistId) {
    return "vw_ch_hidden_" + std::to_string(playlistId);
}

std::set<std::string> hidden(int64_t playlistId, const Preferences& prefs) {
    const auto texts = textArray(prefs, hiddenKey(playlistId));
    return texts ? std::set<std::string>(texts->begin(), texts->end()) : std::set<std::string>{};
}

std::vector<std::string> order(int64_t playlistId, const std::string& group, const Preferences& prefs) {
    const auto map = orderMap(playlistId, prefs);
    const auto found = map.find(group);
    return found == map.end() ? std::vector<std::string>{} : found->second;
}

} // namespace ondrel::ChannelManage
