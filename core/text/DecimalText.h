#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Numbers written as plain decimal text, as environment switches and stored keys carry them.
namespace ondrel::DecimalText {

// An optional sign and decimal digits, in the 64-bit range, nothing else.
std::optional<int64_t> readInteger(std::string_view text);
// An optional sign and decimal digits with at most one point; no exponent, no spaces.
std::optional<double> readNumber(std::string_view text);

} // namespace ondrel::DecimalText
