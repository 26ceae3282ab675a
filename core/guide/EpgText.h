#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// Tidying of programme titles and descriptions.
namespace EpgText {

// Escaped and real carriage returns and tabs become line feeds and spaces, three or more
// line breaks become one blank line, and white space is trimmed at both ends.
std::string clean(std::optional<std::string_view> text);

} // namespace EpgText

} // namespace ondrel
