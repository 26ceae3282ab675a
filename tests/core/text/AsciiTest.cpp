#include "text/Ascii.h"

#include <gtest/gtest.h>

using namespace ondrel::text;

TEST(Ascii, CaseHelpersFoldOnlyAsciiLetters) {
    EXPECT_TRUE(equalsIgnoringAsciiCase("Content-Length", "content-LENGTH"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("abc", "abcd"));
    // Bytes outside A-Z compare as they are, so UTF-8 is never folded.
    EXPECT_FALSE(equalsIgnoringAsciiCase("\xC3\x84", "\xC3\xA4"));
    EXPECT_EQ(asciiLowered("#EXTINF:-1 \xC3\x84"), "#extinf:-1 \xC3\x84");
    EXPECT_TRUE(startsWithIgnoringAsciiCase("#extm3u x", "#EXTM3U"));
    EXPECT_FALSE(startsWithIgnoringAsciiCase("#EXT", "#EXTM3U"));
    EXPECT_TRUE(containsIgnoringAsciiCase("<!DOCTYPE html>", "<!doctype"));
    EXPECT_TRUE(containsIgnoringAsciiCase("anything", ""));
    EXPECT_FALSE(containsIgnoringAsciiCase("<htm", "<html"));
}

TEST(Ascii, Trims) {
    EXPECT_EQ(trimSpacesTabs(" \t a b \t"), "a b");
    EXPECT_EQ(trimSpacesTabs(" \n "), "\n");
    EXPECT_EQ(trimSpacesTabs(" \t "), "");
    EXPECT_EQ(trimAscii(" value\r\n", " \t\r\n"), "value");
    EXPECT_EQ(trimAscii("", " "), "");
}

TEST(Ascii, Hex) {
    struct Case {
        uint64_t value;
        int minDigits;
        const char* text;
    };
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
