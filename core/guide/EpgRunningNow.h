#pragma once

#include "core/db/Database.h"
#include "core/records/RunningEvents.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The running programmes of many guide channels at once, for EpgStore::nowEvents.
namespace ondrel::EpgRunningNow {

// The running programme of one channel, bound (id, now, now): of overlapping ones the later start.
inline constexpr const char* kOneChannel =
    "SELECT * FROM epg_event WHERE epgChannelId = ? AND startSec <= ? AND "
    "endSec > ? ORDER BY startSec DESC LIMIT 1";

// The running programme of each id that has one, inside the caller's read. Repeated ids count
// once. The answer is the one of kOneChannel for every id.
RunningEvents find(db::Connection& c, std::span<const std::string_view> epgIds, int64_t now);

} // namespace ondrel::EpgRunningNow
