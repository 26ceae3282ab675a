#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Numbers in small texts (stored entries, switches, keys): written in the shortest form that
// reads back to the same value, read strictly so that a damaged entry is recognised and skipped.
namespace ondrel::numtext {

// Shortest round-trip decimal ("12.5", "1", "1e+22").
std::string shortest(double value);
// The same, with ".0" added to whole numbers written without exponent ("1.0", "12.5").
std::string shortestWithPoint(double value);

// The whole text as a decimal 64-bit integer with an optional leading "+" or "-".
std::optional<int64_t> readInteger(std::string_view text);
// The whole text as a finite double with an optional leading "+" or "-".
std::optional<double> readDouble(std::string_view text);

// Every piece between separators, empty ones included ("a;;b" gives three).
std::vector<std::string_view> split(std::string_view text, char separator);

} // namespace ondrel::numtext
