#include "core/text/Trim.h"

#include "core/text/Utf.h"

#include <gtest/gtest.h>

using namespace ondrel::text;

TEST(Trim, WhiteSpaceByTheUnicodeProperty) {
    struct Case {
        const char* in;
        const char* whitespace; // trimWhitespace
        const char* blanks;     // trimBlanks
    };
    const Case cases[] = {
        {"", "", ""},
        {"Sport", "Sport", "Sport"},
        {" \t Sport \t", "Sport", "Sport"},
        {"\r\nSport\n", "Sport", "\r\nSport\n"},
        {"\xC2\xA0Sport\xE3\x80\x80", "Sport", "Sport"},                     // U+00A0, U+3000
        {"\xE2\x80\xA8Sport\xC2\x85", "Sport", "\xE2\x80\xA8Sport\xC2\x85"}, // U+2028, U+0085
        {"\xE2\x80\x8BSport", "\xE2\x80\x8BSport", "\xE2\x80\x8BSport"},     // U+200B is no space
        {"a b", "a b", "a b"},
        {"\xC2", "\xC2", "\xC2"}, // a cut sequence is kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trimWhitespace(c.in), c.whitespace) << c.in;
        EXPECT_EQ(trimBlanks(c.in), c.blanks) << c.in;
        EXPECT_EQ(trim(c.in), c.whitespace) << c.in;
        EXPECT_EQ(trimSpaces(c.in), c.blanks) << c.in;
    }
}

TEST(Trim, BlankTexts) {
    EXPECT_TRUE(isBlank(""));
    EXPECT_TRUE(isBlank(" \t\r\n\xC2\xA0"));
    EXPECT_FALSE(isBlank(" x "));
}
