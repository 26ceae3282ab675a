#include "lists/naming/ChannelNaming.h"
#include "sources/m3u/M3UParser.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace ondrel {

std::vector<Channel> M3UParser::applyInfoSeparators(std::vector<Channel> channels) {
    std::vector<size_t> order(channels.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return channels[a].num < channels[b].num; });

    std::vector<Channel> out;
    out.reserve(channels.size());
    int64_t real = 0;
    // Groups that already hold a real channel; an absent group is a value of its own.
    std::set<std::optional<std::string>> groups;
    for (size_t i : order) {
        Channel& c = channels[i];
        if (ChannelNaming::isInfoName(c.name)) {
            // A heading before any channel of its group announces nothing we show.
            if (!groups.count(c.grp)) continue;
            c.name = ChannelNaming::separatorLabel(c.name);
            c.isSeparator = true;
            c.num = real;
        } else {
            groups.insert(c.grp);
            c.num = ++real;
        }
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace ondrel
