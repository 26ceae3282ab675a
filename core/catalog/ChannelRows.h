#pragma once

#include "core/records/Channel.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ondrel {

// Channel rows of one playlist with the row id of each, in number order and equal numbers in
// row-id order, the order in which a read of the playlist's rows meets them.
struct ChannelRows {
    std::vector<Channel> channels;
    std::vector<int64_t> rowids; // empty when not known; else one per channel
};

// Puts the rows in that order (by number alone, equal numbers kept as they are, without row ids).
void orderByNumber(ChannelRows& rows);

// The rows after writes that changed the row ids `changed` (ascending): the `old` rows not
// changed, and `fresh`, the changed rows of the playlist as they are now, merged in order.
// None when the result cannot be the playlist's rows: an id among both the kept and the fresh
// rows (a row replaced under a new row id), or a number of rows other than `count`.
std::optional<ChannelRows> patchedRows(const std::vector<Channel>& old, const std::vector<int64_t>& oldRowids,
                                       const std::vector<int64_t>& changed, ChannelRows fresh, int64_t count);

} // namespace ondrel
