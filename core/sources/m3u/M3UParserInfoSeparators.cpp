/*
 * Walks a channel list in number order and lets InfoSeparatorPass decide for each row whether it
 * is dropped, becomes a separator or stays a channel, and which number it gets.
 */
#include "core/lists/groups/ChannelNaming.h"
#include "core/sources/m3u/M3UInfoSeparators.h"
#include "core/sources/m3u/M3UParser.h"

#include <algorithm>
#include <numeric>

namespace ondrel {

std::vector<Channel> M3UParser::applyInfoSeparators(std::vector<Channel> channels) {
    std::vector<size_t> order(channels.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Indices are sorted, not the channels, and stably, so rows with equal numbers keep their
    // listed order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return channels[a].num < channels[b].num; });

    std::vector<Channel> out;
    out.reserve(channels.size());
    InfoSeparatorPass<std::optional<std::string>> pass;
    for (size_t i : order) {
        Channel& c = channels[i];
        bool separator = false;
        std::optional<int64_t> num = pass.next(ChannelNaming::isInfoName(c.name), c.grp, separator);
        // A row that gets no number is left out of the result.
        if (!num) continue;
        if (separator) {
            c.name = ChannelNaming::separatorLabel(c.name);
            c.isSeparator = true;
        }
        c.num = *num;
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace ondrel
