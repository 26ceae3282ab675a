#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ondrel {

// An IP address in one fixed text form, so that it reads the same whatever library renders
// it: IPv4 dotted decimal; IPv6 lower-case hexadecimal groups without leading zeros, the
// first longest run of two or more zero groups written "::", never mixed with dotted decimal.
// None for another family or a length that does not fit it.
std::optional<std::string> addressText(int family, std::span<const uint8_t> bytes);

} // namespace ondrel
