#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Display cleaning of channel names and group titles, and small facts read from them.
namespace ondrel::ChannelNaming {

// A name's scalars without invisible marks, with its first and last letter-or-digit position.
struct Cut {
    std::vector<char32_t> scalars;
    std::optional<size_t> first;
    std::optional<size_t> last;
    bool operator==(const Cut&) const = default;
};

std::string clean(std::string_view name);
std::string cleanGroup(std::string_view title);
std::string collapseWS(std::string_view text);
std::u16string collapseWS16(std::u16string_view text);
Cut cut(std::string_view name);
// Scalars other than space, no-break space and 9-13 among [from, to).
size_t ornaments(const std::vector<char32_t>& scalars, size_t from, size_t to);
bool isInfoName(std::string_view name);
std::string separatorLabel(std::string_view name);
std::optional<std::string> langCode(std::optional<std::string_view> text);
bool isTranscode(std::string_view name);

} // namespace ondrel::ChannelNaming
