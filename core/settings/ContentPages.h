#pragma once

#include "core/records/Channel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The rules of the settings' content pages: which channels the channels page lists, their
// labels, the catalog page's time stamp and the order of its refresh.
namespace ContentPages {

// The positions of the group's channels in the model's order: the group compared exactly,
// separator rows left out.
std::vector<size_t> channelsOf(const std::vector<Channel>& channels, std::string_view group);
// "<number>  <display name>".
std::string channelLabel(const Channel& channel, std::string_view displayName);
// The group chosen when the page appears: the first, or "" without groups.
std::string firstGroup(const std::vector<std::string>& groups);

// "dd.MM.yyyy HH:mm" in the program's default time zone.
std::string stamp(int64_t ms);

struct Refresh {
    std::function<void()> activateForced; // the active playlist opened again, its catalog loaded
    std::function<void()> checkPanel;     // the web panel asked again
    std::function<void()> syncEpgForced;  // the active playlist's guide brought up to date
};
// The refresh button: the playlist (only when one is active), then the panel, then the guide.
void refresh(bool playlistActive, const Refresh& steps);

} // namespace ContentPages
} // namespace ondrel
