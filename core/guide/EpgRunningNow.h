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

// A long list's window is read on up to this many of the store's readers side by side (one
// stays free for other reads), one per this many ids asked, each reader taking the next of
// kSpansPerThread spans of start times per reader as it ends one.
inline constexpr size_t kMaxThreads = 7;
inline constexpr size_t kIdsPerThread = 1'000;
inline constexpr size_t kSpansPerThread = 4;
// How many readers read the window for `ids` ids asked.
size_t threadsFor(size_t ids);

// The running programme of each id that has one. Repeated ids count once. The answer is the
// one of kOneChannel for every id, all read from one committed state of the programmes.
RunningEvents find(db::Database& database, std::span<const std::string_view> epgIds, int64_t now);

} // namespace ondrel::EpgRunningNow
