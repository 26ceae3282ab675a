#include "core/catalog/ChannelRows.h"

#include "core/base/MoveIntoOrder.h"
#include "core/base/ParallelSlices.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_set>

namespace ondrel {

namespace {
// Below this many rows per slice, helper threads cost more than the copies they share.
constexpr size_t kCopySlice = 8000;
} // namespace

void orderByNumber(ChannelRows& rows) {
    std::vector<Channel>& channels = rows.channels;
    const bool withIds = rows.rowids.size() == channels.size();
    const auto before = [&](size_t a, size_t b) {
        if (channels[a].num != channels[b].num) return channels[a].num < channels[b].num;
        return withIds && rows.rowids[a] < rows.rowids[b];
    };
    bool sorted = true;
    for (size_t i = 1; i < channels.size() && sorted; ++i)
        sorted = !before(i, i - 1);
    if (sorted) return;
    // A sync stores a list in number order, so this is rare; the records are moved along the
    // cycles of the order, with no second list beside them.
    std::vector<uint32_t> from(channels.size());
    std::iota(from.begin(), from.end(), 0u);
    std::stable_sort(from.begin(), from.end(), before);
    if (withIds) {
        std::vector<int64_t> ids(from.size());
        for (size_t k = 0; k < from.size(); ++k)
            ids[k] = rows.rowids[from[k]];
        rows.rowids = std::move(ids);
    }
    moveIntoOrder(channels, std::move(from));
}

std::optional<ChannelRows> patchedRows(const std::vector<Channel>& old, const std::vector<int64_t>& oldRowids,
                                       const std::vector<int64_t>& changed, ChannelRows fresh,
                                       int64_t count) {
    if (oldRowids.size() != old.size() || fresh.rowids.size() != fresh.channels.size()) return std::nullopt;
    orderByNumber(fresh);
    std::unordered_set<std::string_view> freshIds;
    freshIds.reserve(fresh.channels.size());
    for (const Channel& c : fresh.channels)
        freshIds.insert(c.id);
    const auto isChanged = [&](int64_t rowid) {
        return std::binary_search(changed.begin(), changed.end(), rowid);
    };
    // Decided before the fresh rows are moved out: the set looks at their ids.
    std::vector<bool> kept(old.size());
    for (size_t i = 0; i < old.size(); ++i) {
        kept[i] = !isChanged(oldRowids[i]);
        if (kept[i] && freshIds.count(old[i].id)) return std::nullopt;
    }

    // Where each row comes from, in order: an old row (its position) or a fresh one (-1 - its
    // position); the rows are then copied on several threads.
    std::vector<int64_t> from;
    from.reserve(static_cast<size_t>(std::max<int64_t>(count, 0)));
    size_t next = 0; // the next fresh row
    const auto freshBefore = [&](int64_t num, int64_t rowid) {
        for (; next < fresh.channels.size(); ++next) {
            const int64_t n = fresh.channels[next].num;
            if (n > num || (n == num && fresh.rowids[next] > rowid)) break;
            from.push_back(-1 - static_cast<int64_t>(next));
        }
    };
    for (size_t i = 0; i < old.size(); ++i) {
        if (!kept[i]) continue;
        freshBefore(old[i].num, oldRowids[i]);
        from.push_back(static_cast<int64_t>(i));
    }
    freshBefore(INT64_MAX, INT64_MAX);
    if (static_cast<int64_t>(from.size()) != count) return std::nullopt;

    ChannelRows out;
    out.channels.resize(from.size());
    out.rowids.resize(from.size());
    forEachSlice(from.size(), kCopySlice, [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) {
            if (from[k] >= 0) {
                out.channels[k] = old[static_cast<size_t>(from[k])];
                out.rowids[k] = oldRowids[static_cast<size_t>(from[k])];
            } else {
                const auto j = static_cast<size_t>(-1 - from[k]);
                out.channels[k] = std::move(fresh.channels[j]);
                out.rowids[k] = fresh.rowids[j];
            }
        }
    });
    return out;
}

} // namespace ondrel
