#pragma once

#include "core/records/EpgEvent.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace ondrel {

// The running programme of many guide channels, at most one per channel, held sorted by guide
// id in one vector: thousands of channels cost one block of records, not a node and a key copy
// each, and a lookup is a binary search.
class RunningEvents {
public:
    using const_iterator = std::vector<EpgEvent>::const_iterator;

    RunningEvents() = default;
    // In any order; of several programmes of one channel the last one given is kept.
    explicit RunningEvents(std::vector<EpgEvent> events);

    // Null when the channel has no running programme here.
    const EpgEvent* find(std::string_view epgChannelId) const;
    bool contains(std::string_view epgChannelId) const { return find(epgChannelId) != nullptr; }
    size_t count(std::string_view epgChannelId) const { return contains(epgChannelId) ? 1 : 0; }
    // Throws std::out_of_range when the channel has none.
    const EpgEvent& at(std::string_view epgChannelId) const;

    size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }
    // In guide id order.
    const_iterator begin() const { return events_.begin(); }
    const_iterator end() const { return events_.end(); }

    friend bool operator==(const RunningEvents&, const RunningEvents&) = default;

private:
    std::vector<EpgEvent> events_;
};

} // namespace ondrel
