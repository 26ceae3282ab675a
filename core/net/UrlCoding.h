#pragma once

#include <optional>
#include <string>
#include <string_view>

// Percent coding of address parts. Stored addresses and stored texts carry these forms, so
// none of them may change.
namespace ondrel::net {

// application/x-www-form-urlencoded: A-Z a-z 0-9 . - * _ kept, a space as "+", every other
// byte as %XX.
std::string formEncoded(std::string_view text);
// The reverse of formEncoded; none for a broken escape or a result that is not valid UTF-8.
std::optional<std::string> formDecoded(std::string_view text);

// One segment of an address path, kept as given except the bytes that would end the segment,
// start a query or fragment, or that an address may not carry at all.
std::string pathSegmentEncoded(std::string_view text);

// %XX escapes decoded; a "%" without two hexadecimal digits, and "+", stay as they are.
std::string percentDecoded(std::string_view text);

// 0 to 15 for a hexadecimal digit, -1 for anything else.
int hexDigitValue(char c);

} // namespace ondrel::net
