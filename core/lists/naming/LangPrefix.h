#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The language of a film, series or channel category read from its title: 'DE | Filme'
// belongs to "DE", 'EX-YU ➾ Filmovi' to "EX".
namespace ondrel::LangPrefix {

// Prefixes that are no language code themselves but stand for one.
const std::map<std::string, std::string, std::less<>>& badge();

// The letters A to Z (upper-cased) before the first "➾", or without one before the first
// "|"; empty without either separator or without a category.
std::string catLang(std::optional<std::string_view> category);

// The badge of the prefix, else the language code of the category's leading letters, else empty.
std::string langOf(std::optional<std::string_view> category);

} // namespace ondrel::LangPrefix
