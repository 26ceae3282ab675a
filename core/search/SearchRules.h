#pragma once

#include "core/records/Channel.h"
#include "core/vod/CatalogItem.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ondrel {

// The constants of search and its language filter. Pure.
namespace SearchRules {

// A query must have this many characters after normalisation.
inline constexpr int minChars = 2;
// Wait after the last change of the query before a search starts.
inline constexpr int debounceMs = 200;
// Most entries of each result section.
inline constexpr int limit = 60;
// How many days back ended programmes are searched.
inline constexpr int archiveDays = 4;
// Database caps, applied before hidden and adult items are dropped.
inline constexpr int catalogRowCap = 600;
inline constexpr int programmeRowCap = 400;

// The normal form of the query, or nothing when it is too short.
std::optional<std::string> query(std::string_view raw);
// True when the normal form is long enough to search.
bool searchable(const std::string& normalized);
// An unknown code (empty) always passes; an empty selection passes everything.
bool passes(const std::string& lang, const std::set<std::string>& selected);
// The language code of the group title, else of the name.
std::string channelLang(const Channel& channel);
std::string itemLang(const CatalogItem& item);

} // namespace SearchRules

} // namespace ondrel
