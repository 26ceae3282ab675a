#pragma once

#include "core/records/Channel.h"
#include "core/vod/VodSort.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The sort of the live channel column.
namespace ondrel::LiveSort {

// The sorts the live list offers, in this order.
inline constexpr std::array<VodSort, 3> kModes{VodSort::standard, VodSort::az, VodSort::za};

// The text a channel sorts by: its cleaned display title from the first letter or number on,
// the whole title when it has neither.
std::string sortText(std::string_view name);

// std, new, year and rate leave the list as it is, separator rows included. az and za drop the
// separator rows and order by sortText under the language's collation, case and accents
// ignored; equal texts keep their order in both directions.
std::vector<Channel> sortLive(std::vector<Channel> list, VodSort sort, const std::string& lang);
// The same over rows that point at channels held elsewhere.
void sortRows(std::vector<const Channel*>& rows, VodSort sort, const std::string& lang);

} // namespace ondrel::LiveSort
