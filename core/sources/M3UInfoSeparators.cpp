#include "lists/ChannelNaming.h"
#include "sources/M3UParser.h"

#include <algorithm>
#include <optional>
#include <set>

namespace ondrel::M3UParser {

std::vector<Channel> applyInfoSeparators(std::vector<Channel> channels) {
    std::stable_sort(channels.begin(), channels.end(),
                     [](const Channel& a, const Channel& b) { return a.num < b.num; });
    std::vector<Channel> accepted;
    accepted.reserve(channels.size());
    // Groups of the real channels so far; an absent group is a value of its own.
    std::set<std::optional<std::string>> groups;
    int64_t real = 0;
    for (Channel& channel : channels) {
        if (ChannelNaming::isInfoName(channel.name)) {
            // A heading before any real channel of its group announces nothing: dropped.
            if (!groups.contains(channel.grp)) continue;
            channel.name = ChannelNaming::separatorLabel(channel.name);
            channel.isSeparator = true;
            channel.num = real;
        } else {
            groups.insert(channel.grp);
            channel.num = ++real;
        }
        accepted.push_back(std::move(channel));
    }
    return accepted;
}

} // namespace ondrel::M3UParser
