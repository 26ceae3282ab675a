#include "core/records/RunningEvents.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ondrel {

namespace {

bool idBefore(const EpgEvent& a, const EpgEvent& b) {
    return a.epgChannelId < b.epgChannelId;
}

} // namespace

RunningEvents::RunningEvents(std::vector<EpgEvent> events)
    : events_(std::move(events)) {
    // The guide's own answer comes sorted and distinct: then one pass checks it.
    const auto notAfter = [](const EpgEvent& a, const EpgEvent& b) {
        return !(a.epgChannelId < b.epgChannelId);
    };
    if (std::adjacent_find(events_.begin(), events_.end(), notAfter) == events_.end()) return;
    std::stable_sort(events_.begin(), events_.end(), idBefore);
    // Of equal ids the last given stands last in its run: keep that one.
    std::vector<EpgEvent> kept;
    kept.reserve(events_.size());
    for (size_t i = 0; i < events_.size(); ++i)
        if (i + 1 == events_.size() || events_[i].epgChannelId != events_[i + 1].epgChannelId)
            kept.push_back(std::move(events_[i]));
    events_ = std::move(kept);
}

const EpgEvent* RunningEvents::find(std::string_view epgChannelId) const {
    const auto found =
        std::lower_bound(events_.begin(), events_.end(), epgChannelId,
                         [](const EpgEvent& e, std::string_view id) { return e.epgChannelId < id; });
    if (found == events_.end() || found->epgChannelId != epgChannelId) return nullptr;
    return &*found;
}

const EpgEvent& RunningEvents::at(std::string_view epgChannelId) const {
    const EpgEvent* found = find(epgChannelId);
    if (!found) throw std::out_of_range("no running programme for " + std::string(epgChannelId));
    return *found;
}

} // namespace ondrel
