#include "core/records/RunningEvents.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <stdexcept>
#include <string>

namespace ondrel {

RunningEvents::RunningEvents(std::vector<EpgEvent> events)
    : events_(std::move(events))
    , order_(events_.size()) {
    std::iota(order_.begin(), order_.end(), 0u);
    const auto before = [&](uint32_t a, uint32_t b) {
        return events_[a].epgChannelId < events_[b].epgChannelId;
    };
    std::stable_sort(order_.begin(), order_.end(), before);
    // Of equal ids the last given stands last in its run: keep that one.
    size_t kept = 0;
    for (size_t i = 0; i < order_.size(); ++i)
        if (i + 1 == order_.size() || events_[order_[i]].epgChannelId != events_[order_[i + 1]].epgChannelId)
            order_[kept++] = order_[i];
    order_.resize(kept);
    if (kept == events_.size()) return;
    // The ones left out go.
    std::vector<EpgEvent> distinct;
    distinct.reserve(kept);
    for (uint32_t& at : order_) {
        distinct.push_back(std::move(events_[at]));
        at = static_cast<uint32_t>(distinct.size() - 1);
    }
    events_ = std::move(distinct);
}

RunningEvents::RunningEvents(std::vector<EpgEvent> events, std::vector<uint32_t> order)
    : events_(std::move(events))
    , order_(std::move(order)) {
    assert(order_.size() == events_.size());
    assert(std::adjacent_find(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
               return !(events_[a].epgChannelId < events_[b].epgChannelId);
           }) == order_.end());
}

const EpgEvent* RunningEvents::find(std::string_view epgChannelId) const {
    const auto found =
        std::lower_bound(order_.begin(), order_.end(), epgChannelId,
                         [&](uint32_t at, std::string_view id) { return events_[at].epgChannelId < id; });
    if (found == order_.end() || events_[*found].epgChannelId != epgChannelId) return nullptr;
    return &events_[*found];
}

const EpgEvent& RunningEvents::at(std::string_view epgChannelId) const {
    const EpgEvent* found = find(epgChannelId);
    if (!found) throw std::out_of_range("no running programme for " + std::string(epgChannelId));
    return *found;
}

bool operator==(const RunningEvents& a, const RunningEvents& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace ondrel
