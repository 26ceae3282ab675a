#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

namespace GroupDecor {

// Numbering and separator junk taken off a channel title; the input back when nothing with a
// letter or digit would remain.
std::string tidyTitle(std::string_view s);
std::u16string tidyTitle(std::u16string_view s);

// A channel name without the code its group already shows: a leading code or bracketed place
// word and a trailing code, removed only when they agree with the group's code or learned
// prefix; then tidied.
std::string channelTitle(std::string_view name, const std::optional<std::string>& groupCode,
                         const std::optional<std::string>& groupPrefix);

// Inner tests of the title rules, visible for their tests.
namespace titleParts {
// A cheap look at the end of a title before the trailing-code pattern runs.
bool maybeTrail(std::u16string_view t);
// A decimal digit of any script.
bool isAsciiDigitG(char16_t u);
} // namespace titleParts

} // namespace GroupDecor

namespace ChannelDisplay {

using CodeOf = std::function<std::optional<std::string>(const std::string&)>;

// Cleaning, the group's code and learned prefix and the title rules in one call.
std::string name(std::string_view name, const std::optional<std::string>& group, bool tv,
                 const CodeOf& groupCode = nullptr);

} // namespace ChannelDisplay

} // namespace ondrel
