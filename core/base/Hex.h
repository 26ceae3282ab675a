#pragma once

#include <cstdint>
#include <string>

namespace ondrel {

enum class HexCase { lower, upper };

// Two hexadecimal digits of a byte.
void appendHexByte(std::string& out, unsigned char byte, HexCase letters = HexCase::lower);
// Lower-case hexadecimal of a number, without leading zeros but at least minDigits digits
// (at most 16).
void appendHex(std::string& out, uint64_t value, int minDigits = 1);

} // namespace ondrel
