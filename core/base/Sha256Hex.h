#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ondrel {

// The first `bytes` bytes of the SHA-256 digest of the text, as lower-case hexadecimal digits.
std::string sha256Hex(std::string_view text, size_t bytes);

} // namespace ondrel
