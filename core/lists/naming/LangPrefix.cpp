/*
 * Turns a category title into a short language badge. catLang reduces the text before the
 * separator to bare letters, langOf looks these up in badge, and on a miss the whole category goes
 * to ChannelNaming::langCode.
 */
#include "core/lists/naming/LangPrefix.h"

#include "core/lists/groups/ChannelNaming.h"
#include "core/text/Utf.h"

namespace ondrel::LangPrefix {

const std::map<std::string, std::string, std::less<>>& badge() {
    static const std::map<std::string, std::string, std::less<>> table = {{"EXYU", "EX"}, {"POLAND", "PL"}};
    return table;
}

std::string catLang(std::optional<std::string_view> category) {
    const std::string_view title = category.value_or(std::string_view{});
    // The arrow wins even when a bar stands before it.
    size_t cut = title.find("\u27BE");
    if (cut == std::string_view::npos) cut = title.find('|');
    if (cut == std::string_view::npos) return {};
    std::string letters;
    // Dropping everything but A to Z removes hyphens and spaces, so "EX-YU | Filmovi" gives
    // "EXYU", the spelling badge uses.
    for (char c : text::upper(title.substr(0, cut)))
        if (c >= 'A' && c <= 'Z') letters += c;
    return letters;
}

std::string langOf(std::optional<std::string_view> category) {
    const auto& table = badge();
    if (auto it = table.find(catLang(category)); it != table.end()) return it->second;
    return ChannelNaming::langCode(category).value_or("");
}

} // namespace ondrel::LangPrefix
