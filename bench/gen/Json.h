#pragma once

#include <string>
#include <string_view>

namespace ondrel::bench {

// A JSON string literal of UTF-8 text. escapeSlashes writes "\/" and asciiOnly "\uXXXX" for
// everything outside ASCII, as PHP's json_encode does by default.
std::string jsonString(std::string_view text, bool escapeSlashes, bool asciiOnly);

} // namespace ondrel::bench
