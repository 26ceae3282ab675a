/*
 * Builds the ring of channels that zapping steps through and works out the position a step leads
 * to. The ring holds the group's own pointers, so those channels must outlive it.
 */
#include "core/session/channel/ZapRing.h"

#include "core/lists/order/ManageOrder.h"

#include <algorithm>

namespace ondrel::ZapRing {

std::vector<const Channel*> ring(const std::vector<const Channel*>& group,
                                 const std::optional<std::string>& playingId,
                                 const std::function<bool(const Channel&)>& hidden,
                                 const std::function<bool(const Channel&)>& adultBlocked,
                                 const std::vector<std::string>& order) {
    std::vector<const Channel*> kept;
    kept.reserve(group.size());
    for (const Channel* c : group) {
        if (c->isSeparator) continue;
        // The playing channel is tested first, so it stays even when hidden or blocked.
        if ((playingId && c->id == *playingId) || (!hidden(*c) && !adultBlocked(*c))) kept.push_back(c);
    }
    // Stable, so channels with equal numbers keep the group's order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Channel* a, const Channel* b) { return a->num < b->num; });
    return ManageOrder::apply(
        std::move(kept), [](const Channel* c) -> const std::string& { return c->id; }, order);
}

int target(int index, int dir, int count) {
    if (count <= 0) return 0;
    const int64_t from = std::max(index, 0);
    const int64_t n = count;
    // The second remainder lifts negative results: from 0 by -1 in a ring of 5 gives -1, then 4.
    return static_cast<int>(((from + dir) % n + n) % n);
}

} // namespace ondrel::ZapRing
