#pragma once

#include "core/records/Channel.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The channels zapping walks through: the visible channels of one group in the order the list
// shows them, wrapping at both ends.
namespace ondrel::ZapRing {

// The group's channels without separators, hidden and adult-blocked ones (the shown channel
// always stays), by number, then by the stored order.
std::vector<const Channel*> ring(const std::vector<const Channel*>& group,
                                 const std::optional<std::string>& playingId,
                                 const std::function<bool(const Channel&)>& hidden,
                                 const std::function<bool(const Channel&)>& adultBlocked,
                                 const std::vector<std::string>& order);

// The position `dir` steps from `index` in a ring of `count`; 0 for an empty ring.
int target(int index, int dir, int count);

} // namespace ondrel::ZapRing
