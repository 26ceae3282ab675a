#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ondrel::net {

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT") as Unix milliseconds; none for any other text.
std::optional<int64_t> parseHttpDate(std::string_view text);

} // namespace ondrel::net
