/*
 * Appends hexadecimal digits to the caller's string, keeping what it already holds.
 */
#include "core/base/Hex.h"

namespace ondrel {

void appendHexByte(std::string& out, unsigned char byte, HexCase letters) {
    const char* digits = letters == HexCase::upper ? "0123456789ABCDEF" : "0123456789abcdef";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

void appendHex(std::string& out, uint64_t value, int minDigits) {
    char digits[16];
    size_t at = sizeof digits;
    // Digits fill the buffer from its end, lowest first: 0x1A with minDigits 4 gives "001a".
    do {
        digits[--at] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0 || (sizeof digits - at < static_cast<size_t>(minDigits) && at > 0));
    out.append(digits + at, sizeof digits - at);
}

} // namespace ondrel
