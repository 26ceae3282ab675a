#include "core/text/Ascii.h"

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
