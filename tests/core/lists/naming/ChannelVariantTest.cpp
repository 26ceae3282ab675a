/*
 * Checks the text forms by which channels are recognised as variants of one another. The
 * normalised name drops region prefix, quality words and punctuation, the region key comes from
 * the name's prefix or else from the group, and the full fold keeps all the words.
 */
#include "core/lists/naming/ChannelVariant.h"

#include <gtest/gtest.h>

using namespace ondrel;

TEST(ChannelVariant, NormName) {
    struct Case {
        const char* name;
        bool harfRakam;
        const char* expected;
    };
    // Filler words go at the end or inside a prefix or bracket, but not when they open the name
    // ("VIP Sport") or are all of it ("TV"). With the flag set, letters and digits are split
    // first: "RTL2HD" becomes "rtl 2 hd" and then loses "hd"; without it the word stays in one
    // piece.
    const Case cases[] = {
        {"DE: Sky Sport 1 HD", true, "sky sport 1"},
        {"TR VIP: TRT 1", true, "trt 1"},
        {"TRT 1 VIP", true, "trt 1"},
        {"VIP Sport", true, "vip sport"},
        {"[VIP] Sport", true, "sport"},
        {"Sky Sport+", true, "sky sport plus"},
        {"Das Erste HD TV", true, "das erste"},
        {"TV", true, "tv"},
        {"Kanal Eins", true, "kanal 1"},
        {"Eins", true, "eins"},
        {"RTL2HD", true, "rtl 2"},
        {"RTL2HD", false, "rtl2hd"},
        {"sporthd", true, "sporthd"},
        {"DE - Sky", true, "sky"},
        {"DE-Sky", true, "de sky"},
        {"de:", true, ""},
        {"UK >> BBC One", true, "bbc 1"},
        {"", true, ""},
        {"\xE2\x80\x8BSky\xC2\xA0News", true, "sky news"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelVariant::normName(c.name, c.harfRakam, false), c.expected) << c.name;
}

TEST(ChannelVariant, RegionKey) {
    struct Case {
        const char* name;
        std::optional<std::string> group;
        const char* expected;
    };
    // A short prefix in the name beats the group, but "SPORT:" is too long to be one. From the
    // group comes the text before an arrow or else its first three UTF-16 units, so "DE | Sport"
    // gives "de " with the space. The letter "a" plus an emoji is exactly three units and survives
    // whole.
    const Case cases[] = {
        {"DE: Sky Sport", std::string("x"), "de"},
        {"UK> BBC One", std::nullopt, "uk"},
        {"Sky Sport", std::string("DE \xE2\x9E\xBE Sport"), "de"},
        {"Sky Sport", std::string("DE | Sport"), "de "},
        {"Sky Sport", std::string("Deutschland"), "deu"},
        {"Sky Sport", std::nullopt, ""},
        {"SPORT: News", std::string("Sport"), "spo"},
        {"Sky", std::string("TR"), "tr"},
        {"Sky", std::string("ab\xF0\x9F\x98\x80"), ""}, // three units would cut a surrogate pair
        {"Sky", std::string("a\xF0\x9F\x98\x80"), "a\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelVariant::regionKey(c.name, c.group), c.expected) << c.name;
}

TEST(ChannelVariant, FullFold) {
    // Unlike the normalised name, this form keeps "de" and "hd"; just case and punctuation are
    // evened out.
    EXPECT_EQ(ChannelVariant::fullFold("DE: Sky Sport 1 HD"), "de sky sport 1 hd");
    EXPECT_EQ(ChannelVariant::fullFold("  "), "");
}
