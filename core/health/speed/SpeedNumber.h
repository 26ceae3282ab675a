#pragma once

#include <optional>
#include <string>
#include <string_view>

// Every speed the viewer reads is written here, so that the same figure looks the same on
// every screen.
namespace ondrel::SpeedNumber {

// Mbit/s without unit: two decimals below 1, one below 99.95, a whole number above; anything
// not finite and positive reads "0.00". Every "." becomes `decimalSep`.
std::string format(double mbps, char decimalSep);

// Fixed point with `decimals` digits, rounded half up on the shortest decimal text of the
// value (2.675 gives 2.68, where the binary value alone would give 2.67).
std::string javaFixed(double value, int decimals);

// "." for "en", "," for every other code and for none.
char sep(std::optional<std::string_view> lang);

} // namespace ondrel::SpeedNumber
