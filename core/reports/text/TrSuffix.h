#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The Turkish possessive suffix after a number, as in "%40'ı".
namespace ondrel::TrSuffix {

// By the last digit; 0 has none.
inline constexpr std::array<std::string_view, 10> UNITS{"", "i", "si", "ü", "ü", "i", "sı", "si", "i", "u"};
// By the tens digit of a number ending in 0 (0, 10, ..., 90).
inline constexpr std::array<std::string_view, 10> TENS{"ı", "u", "si", "u", "ı", "si", "ı", "i", "i", "ı"};

std::string possessive(int64_t n);
// "%" + n + "'" + possessive(n).
std::string percent(int64_t n);

} // namespace ondrel::TrSuffix
