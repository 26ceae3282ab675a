#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// application/x-www-form-urlencoded text, for stored lines and share links.
struct FormUrlCodec {
    // Keeps A-Z a-z 0-9 . - * _, turns a space into "+", every other byte into %XX.
    static std::string encode(std::string_view text);
    // None for a broken escape or bytes that are not valid UTF-8.
    static std::optional<std::string> decode(std::string_view text);
};

} // namespace ondrel
