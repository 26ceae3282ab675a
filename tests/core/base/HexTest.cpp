/*
 * Checks that appendHex and appendHexByte add hexadecimal digits behind the text a string already
 * holds, in lower case unless upper is asked for.
 */
#include "core/base/Hex.h"

#include <gtest/gtest.h>

using namespace ondrel;

TEST(Hex, DigitsOfNumbersAndBytes) {
    struct Case {
        uint64_t value;
        int minDigits;
        const char* text;
    };
    // minDigits pads with zeros but stops at the 16 digits of a 64-bit value, so asking for 40
    // gives 16.
    for (const Case& c : {Case{0, 1, "0"}, Case{0xabc, 1, "abc"}, Case{0x5, 2, "05"}, Case{0x1234, 2, "1234"},
                          Case{~uint64_t{0}, 1, "ffffffffffffffff"}, Case{1, 40, "0000000000000001"}}) {
        std::string out = "x";
        appendHex(out, c.value, c.minDigits);
        EXPECT_EQ(out, std::string("x") + c.text) << c.value;
    }
    std::string bytes;
    appendHexByte(bytes, 0x0f);
    appendHexByte(bytes, 0xa0, HexCase::upper);
    EXPECT_EQ(bytes, "0fA0");
}
