#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ondrel::VodView {

// The letter on a poster tile without a picture: the first grapheme of the display title,
// upper-cased; empty when the cleaned title is.
std::string posterInitial(const std::string& name);
// The same of a title already cleaned.
std::string initialOfTitle(const std::string& title);

// The tags in a poster's corner, in this order: the category chip, "CC" for a subtitled
// variant, "4K" for a 4K variant. None when there is no chip and neither variant.
struct CardTag {
    enum class Kind { chip, subtitles, q4k };
    Kind kind;
    std::string text;
    friend bool operator==(const CardTag&, const CardTag&) = default;
};
std::vector<CardTag> cardTags(const std::string& name, const std::optional<std::string>& category,
                              const std::string& chip);

} // namespace ondrel::VodView
