#pragma once

#include <array>
#include <string_view>

namespace ondrel {

// The SHA-256 digest of the bytes. Throws std::runtime_error("SHA-256 failed") in the one
// case OpenSSL fails: when memory runs out.
std::array<unsigned char, 32> sha256(std::string_view bytes);

} // namespace ondrel
