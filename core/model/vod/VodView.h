#pragma once

#include "core/vod/CatalogItem.h"
#include "core/vod/VodSort.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The grid's filter and order of a loaded title list. Pure; any thread.
namespace ondrel::VodView {

// With a search text of two characters or more (trimmed), the titles whose display title
// contains it, letter case ignored by the rules of the language; then in the mode's order.
std::vector<CatalogItem> apply(const std::vector<CatalogItem>& items, VodSort mode, const std::string& query,
                               const std::string& lang);
// Whether the display title of the name contains the lowered search text.
bool matches(std::string_view name, const std::string& loweredQuery, const std::string& lang);
// A rating that, trimmed and with "," read as ".", is a number above 0 and at most 10.
bool usableRating(const std::optional<std::string>& rating);

} // namespace ondrel::VodView
