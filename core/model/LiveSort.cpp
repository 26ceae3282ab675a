/*
 * Orders live channels by cleaned name, either as pointers or as whole records. sortLive() wraps
 * its records in pointers, lets sortRows() arrange them and then moves the records out in that
 * order.
 */
#include "core/model/LiveSort.h"

#include "core/lists/groups/ChannelNaming.h"
#include "core/vod/TitleCollation.h"
#include "core/vod/VodTitle.h"

#include <algorithm>

namespace ondrel::LiveSort {

std::string sortText(std::string_view name) {
    return TitleCollation::fromFirstLetterOrNumber(VodTitle::clean(ChannelNaming::clean(name)));
}

void sortRows(std::vector<const Channel*>& rows, VodSort sort, const std::string& lang) {
    if (sort != VodSort::az && sort != VodSort::za) return;
    // This must come before the ordering, whose positions count the remaining rows: B, separator,
    // A becomes B, A, and az then gives the order 1, 0.
    std::erase_if(rows, [](const Channel* c) { return c->isSeparator; });
    // Positions are sorted, not channels; cleaning the names costs more than the sort.
    const std::vector<uint32_t> order = TitleCollation::order(
        rows.size(), [&](size_t i) { return sortText(rows[i]->name); }, lang, sort == VodSort::za);
    std::vector<const Channel*> sorted;
    sorted.reserve(rows.size());
    for (uint32_t i : order)
        sorted.push_back(rows[i]);
    rows = std::move(sorted);
}

std::vector<Channel> sortLive(std::vector<Channel> list, VodSort sort, const std::string& lang) {
    if (sort != VodSort::az && sort != VodSort::za) return list;
    std::vector<const Channel*> rows;
    rows.reserve(list.size());
    for (const Channel& c : list)
        rows.push_back(&c);
    sortRows(rows, sort, lang);
    std::vector<Channel> sorted;
    sorted.reserve(rows.size());
    // The pointer's offset finds the record in the list. Each row occurs once, so no record is
    // moved twice; separators stay behind.
    for (const Channel* c : rows)
        sorted.push_back(std::move(list[static_cast<size_t>(c - list.data())]));
    return sorted;
}

} // namespace ondrel::LiveSort
