/*
 * Turns typed text into a searchable normal form or nothing, and finds the language codes of
 * entries, an empty code standing for unknown.
 */
#include "core/search/SearchRules.h"

#include "core/lists/naming/LangPrefix.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/text/Utf.h"

namespace ondrel {

bool SearchRules::searchable(const std::string& normalized) {
    // Counts Unicode scalars, not bytes: "ж" takes two bytes but is one character, so it is too
    // short.
    return text::scalars(normalized).size() >= static_cast<size_t>(minChars);
}

std::optional<std::string> SearchRules::query(std::string_view raw) {
    std::string normalized = SearchNorm::normalize(raw);
    if (!searchable(normalized)) return std::nullopt;
    return normalized;
}

bool SearchRules::passes(const std::string& lang, const std::set<std::string>& selected) {
    return selected.empty() || lang.empty() || selected.count(lang) > 0;
}

std::string SearchRules::channelLang(const Channel& channel) {
    std::string lang = channel.grp ? LangPrefix::langOf(*channel.grp) : std::string();
    // The name is asked only when the group is missing or yields no code.
    if (lang.empty()) lang = LangPrefix::langOf(channel.name);
    return lang;
}

std::string SearchRules::itemLang(const CatalogItem& item) {
    return item.category ? LangPrefix::langOf(*item.category) : LangPrefix::langOf(std::nullopt);
}

} // namespace ondrel
