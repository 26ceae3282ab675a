/*
 * Checks the token helpers of the identity parser from the bottom up: cutting a title into tokens
 * with offsets, judging the shape and meaning of a token, picking one by position, and removing it
 * from the text. The offsets made by the first step are what the last one uses to cut.
 */
#include "core/lists/groups/GroupIdentityParser.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using namespace GroupIdentityParser;

TEST(GroupIdentityTokens, Tokens) {
    EXPECT_EQ(tokens("DE | Sport"), (std::vector<Tok>{{"DE", 0, 2}, {"|", 3, 4}, {"Sport", 5, 10}}));
    // Offsets count from the stripped title. The no-break space does not split, and it counts as
    // one unit although UTF-8 needs two bytes, so the first token ends at 8.
    EXPECT_EQ(tokens("⭐ DE\u00A0Sport\tHD ⭐"), (std::vector<Tok>{{"DE\u00A0Sport", 0, 8}, {"HD", 9, 11}}));
    EXPECT_TRUE(tokens("").empty());
    EXPECT_TRUE(tokens(" \t ").empty());
}

// The accepted codes have two to four capital letters, not necessarily Latin. A separator is a
// token without letters or digits, so the empty string counts, but an Arabic digit does not.
TEST(GroupIdentityTokens, Shapes) {
    for (const char* t : {"DE", "TUR", "ÄÖ", "ΕΛ", "EXYU"})
        EXPECT_TRUE(codeShaped(t)) << t;
    for (const char* t : {"De", "D", "DEUTS", "4K", "H265", "", "D-E"})
        EXPECT_FALSE(codeShaped(t)) << t;
    for (const char* t : {"|", "⚽", "🇩🇪", "", "-", "»"})
        EXPECT_TRUE(isSep(t)) << t;
    for (const char* t : {"a", "1", "|a", "٣"})
        EXPECT_FALSE(isSep(t)) << t;
}

// Spaces and case are ignored, and AR and EN are normalised to ARB and ENG. Platform, quality and
// ambiguous codes give nothing.
TEST(GroupIdentityTokens, KnownCode) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {" de ", "DE"},       {"HD", std::nullopt},  {"NF", std::nullopt},   {"AR", "ARB"},
        {"AM", std::nullopt}, {"EL", std::nullopt},  {"EN", "ENG"},          {"TV", std::nullopt},
        {"FO", std::nullopt}, {"GER", std::nullopt}, {"usa", "USA"},         {"arabic", "ARB"},
        {"\u00A0TR\t", "TR"}, {"TR\n", "TR"},        {"24/7", std::nullopt}, {"NETFLIX", std::nullopt},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(knownCode(in), out) << in;
}

TEST(GroupIdentityTokens, Positions) {
    EXPECT_EQ(midToken(tokens("Vod DE Action")), (Tok{"DE", 4, 6}));
    EXPECT_EQ(midToken(tokens("VOD De Action")), std::nullopt);
    EXPECT_EQ(midToken(tokens("VOD")), std::nullopt);
    EXPECT_EQ(ssToken(tokens("Sport DE")), (Tok{"DE", 6, 8}));
    // A separator before the last token blocks the match, since this position means a code
    // following a word directly.
    EXPECT_EQ(ssToken(tokens("Sport | DE")), std::nullopt);
    EXPECT_EQ(ssToken(tokens("DE")), std::nullopt);
}

// Letter case is ignored, but a neighbouring letter or digit blocks a match, including a non-ASCII
// one as in "ÄHD".
TEST(GroupIdentityTokens, TokenIn) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"24/7 Kids", "24/7", true},   {"Sport24/7", "24/7", false}, {"VIP hd Sport", "HD", true},
        {"HDTV", "HD", false},         {"FHD2", "HD", false},        {"Film (HD)", "HD", true},
        {"OSN+ Movies", "OSN+", true}, {"A+ Series", "A+", true},    {"ÄHD", "HD", false},
    };
    for (const auto& [raw, code, out] : cases)
        EXPECT_EQ(tokenIn(raw, code), out) << raw << " " << code;
}

TEST(GroupIdentityTokens, CutToken) {
    EXPECT_EQ(cutToken("TR Spor", Tok{"TR", 0, 2}), "Spor");
    // Cutting the sole token would leave nothing, so the text is returned whole; a leftover
    // symbol, as in "DE ⚽", counts as nothing too.
    EXPECT_EQ(cutToken("DE", Tok{"DE", 0, 2}), "DE");
    EXPECT_EQ(cutToken("DE | Sport", Tok{"DE", 0, 2}), "| Sport");
    // The double spaces on both sides of the cut collapse into one.
    EXPECT_EQ(cutToken("Sport  DE  HD", Tok{"DE", 7, 9}), "Sport HD");
    EXPECT_EQ(cutToken("DE ⚽", Tok{"DE", 0, 2}), "DE ⚽");
}

} // namespace
} // namespace ondrel
