#include "core/net/UrlCoding.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace ondrel;

TEST(UrlCoding, FormEncoding) {
    EXPECT_EQ(net::formEncoded("a b&c/é"), "a+b%26c%2F%C3%A9");
    EXPECT_EQ(net::formEncoded("wifi|-|1a2b3c4d"), "wifi%7C-%7C1a2b3c4d");
    EXPECT_EQ(net::formEncoded("AZaz09.-*_"), "AZaz09.-*_");
    EXPECT_EQ(net::formEncoded("~+%"), "%7E%2B%25");
    EXPECT_EQ(net::formEncoded(""), "");
}

TEST(UrlCoding, FormDecoding) {
    const struct {
        const char* text;
        std::optional<std::string> expected;
    } cases[] = {{"a+b%26c%2F%C3%A9", "a b&c/é"},
                 {"wifi%7c-%7C1a2b3c4d", "wifi|-|1a2b3c4d"},
                 {"", ""},
                 {"plain~text", "plain~text"},
                 {"%", std::nullopt},
                 {"%4", std::nullopt},
                 {"ab%4", std::nullopt},
                 {"%G1", std::nullopt},
                 {"%C3", std::nullopt},       // a lone lead byte
                 {"%ED%A0%80", std::nullopt}, // a surrogate
                 {"%C0%AF", std::nullopt},    // an overlong form
                 {"%41%42", "AB"}};
    for (const auto& c : cases)
        EXPECT_EQ(net::formDecoded(c.text), c.expected) << c.text;
    for (const std::string text : {"x y", "ü|?&=", "\x01\x7f"})
        EXPECT_EQ(net::formDecoded(net::formEncoded(text)), text);
}

TEST(UrlCoding, PathSegmentsKeepAllButTheBytesThatBreakThem) {
    EXPECT_EQ(net::pathSegmentEncoded("user.name-1_~!$&'()*+,;=:@"), "user.name-1_~!$&'()*+,;=:@");
    EXPECT_EQ(net::pathSegmentEncoded("ab#12"), "ab%2312");
    EXPECT_EQ(net::pathSegmentEncoded("a b/c?d%e"), "a%20b%2Fc%3Fd%25e");
    EXPECT_EQ(net::pathSegmentEncoded("\xC3\xA9\x7F"), "%C3%A9%7F");
}

TEST(UrlCoding, PercentDecodingLeavesWhatIsNoEscape) {
    EXPECT_EQ(net::percentDecoded("a%20b+c"), "a b+c");
    EXPECT_EQ(net::percentDecoded("100%"), "100%");
    EXPECT_EQ(net::percentDecoded("%zz%4"), "%zz%4");
    EXPECT_EQ(net::percentDecoded("%41%62"), "Ab");
}
