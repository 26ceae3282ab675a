#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The health texts' placeholders are filled here, never by a printf-style function, so that a
// translated text cannot make a formatter read what it was not given.
namespace ondrel::placeholder {

// Every occurrence of `placeholder` replaced by `value`.
std::string replaceAll(std::string_view text, std::string_view placeholder, std::string_view value);

// A format with one integer, as the POSIX locale writes it: "%d" becomes the decimal digits
// (with a minus when negative, no grouping), "%%" one "%"; every other character stays.
std::string formatInteger(std::string_view format, int64_t n);

} // namespace ondrel::placeholder
