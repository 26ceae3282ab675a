#pragma once

#include <string_view>

// Byte-level trimming of UTF-8 texts by Unicode White_Space, without a round trip through
// UTF-16 and without a copy.
namespace ondrel::text {

// Trims white space and line breaks: Zs, Zl, Zp, U+0009..U+000D and U+0085.
std::string_view trimWhitespace(std::string_view text);
// Trims space separators (Zs) and tab only.
std::string_view trimBlanks(std::string_view text);
// Nothing but white space and line breaks (or empty).
bool isBlank(std::string_view text);

} // namespace ondrel::text
