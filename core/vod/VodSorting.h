#pragma once

#include "core/text/Regex.h"
#include "core/vod/CatalogItem.h"
#include "core/vod/VodSort.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Ordering a film or series list by a sort mode. Pure; any thread.
namespace ondrel::VodSorting {

// The items in the mode's order, every item once, equal keys in their input order. std keeps
// the order; new, year and rate put the newest, latest or best first and the items without a
// value last; az and za go by sortTitle under the collation of the language code.
std::vector<CatalogItem> apply(const std::vector<CatalogItem>& items, VodSort mode, const std::string& lang);
// The same, moving the items instead of copying them.
std::vector<CatalogItem> apply(std::vector<CatalogItem>&& items, VodSort mode, const std::string& lang);
// The positions of the items in that order.
std::vector<uint32_t> order(const std::vector<CatalogItem>& items, VodSort mode, const std::string& lang);

// The release year of an item: the first four characters of its year field when they read as
// a year from 1888 to 2100, else the last 19xx or 20xx number of its name standing alone; 0
// when neither gives one.
int64_t yearOf(const std::optional<std::string>& year, std::string_view name);

// The display title from its first letter or number on ("#1 Hit" sorts as "1 Hit").
std::string sortTitle(std::string_view name);

// "(?:^|\D)((?:19|20)\d{2})(?!\d)", compiled once.
const text::Regex& yearRx();

} // namespace ondrel::VodSorting
