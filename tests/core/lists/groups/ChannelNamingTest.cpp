/*
 * Pins the cleaning and reading of channel and group names with tables of names and expected
 * results. clean and cleanGroup produce tidy text, langCode and isTranscode read facts out of a
 * name, and isInfoName and separatorLabel deal with names framed by ornaments. cut and ornaments,
 * tested last, work on single code points.
 */
#include "core/lists/groups/ChannelNaming.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct TextCase {
    const char* in;
    const char* out;
};

TEST(ChannelNaming, Clean) {
    // A no-break space is trimmed at the ends but stays inside a name, and U+001F stays too, while
    // zero-width and direction marks vanish.
    const TextCase cases[] = {
        {"  Sky\u200B Sport  ", "Sky Sport"},
        {"A\tB\nC", "A B C"},
        {"DE┃SPORT", "DESPORT"},
        {"ARABIC | News", "AR | News"},
        {"", ""},
        {"   ", ""},
        {"\u00A0Sky\u00A0One\u00A0", "Sky\u00A0One"},
        {"\u3000Sky", "Sky"},
        {"Sky\u001FOne", "Sky\u001FOne"},
        {"\u202ESky  One", "Sky One"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChannelNaming::clean(c.in), c.out) << c.in;
}

TEST(ChannelNaming, CleanGroup) {
    // What stands around the heavy bar decides whether it becomes " | " or vanishes: DE┃SPORT
    // gives "DE | SPORT", but DE2┃Sport and DE┃┃Sport lose it. The full-width bar is not dropped
    // in the same way, as SPORT ｜ Live shows.
    const TextCase cases[] = {
        {"DE┃SPORT", "DE | SPORT"},
        {"┃DE┃ Sport", "DE | Sport"},
        {"DE TR ┃ Sport", "DE TR | Sport"},
        {"DE┃┃Sport", "DESport"},
        {"DE┃", "DE"},
        {"Arabic┃News", "Arabic | News"},
        {"DE2┃Sport", "DE2Sport"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABC┃Sport", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCSport"},
        {"DE TR AT┃Sport", "DE TR ATSport"},
        {"ES ｜ Deportes", "ES | Deportes"},
        {"SPORT ｜ Live", "SPORT ｜ Live"},
        {"ARABIC┃News", "AR | News"},
        {"De ┃ Sport", "De Sport"},
        {"", ""},
        {"    ", ""},
        {"┃", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChannelNaming::cleanGroup(c.in), c.out) << c.in;
}

TEST(ChannelNaming, CollapseWS) {
    const TextCase cases[] = {
        {" a \t\n b ", "a b"},
        {"a\u00A0\u00A0b", "a\u00A0\u00A0b"},
        {"\u2028a\u0085", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChannelNaming::collapseWS(c.in), c.out) << c.in;
}

TEST(ChannelNaming, LangCode) {
    struct Case {
        std::optional<std::string_view> in;
        std::optional<std::string> out;
    };
    // The result names a language, not the prefix itself: Ch gives DE, and UK gives EN. A code
    // must stand apart, so DE1 and GERMANY yield nothing.
    const Case cases[] = {
        {"de: RTL", "DE"},       {"GER RTL", "DE"},  {"USA Today", std::nullopt},  {"DE1", std::nullopt},
        {"D TV", std::nullopt},  {"Ch 5", "DE"},     {std::nullopt, std::nullopt}, {"XX News", std::nullopt},
        {"NBA TV", "EN"},        {"  tr", "TR"},     {"GERMANY", std::nullopt},    {"UK-News", "EN"},
        {"ARABIC | News", "AR"}, {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChannelNaming::langCode(c.in), c.out) << c.in.value_or("<absent>");
}

TEST(ChannelNaming, IsTranscode) {
    const std::pair<const char*, bool> cases[] = {
        {"Sky Cinema (h.265)", true}, {"BBC One HD", false}, {"Movie 4k", true}, {"RTL hevc", true},
        {"Sport UHD", true},          {"Film 2160p", true},  {"", false},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ChannelNaming::isTranscode(in), out) << in;
}

TEST(ChannelNaming, IsInfoName) {
    // Three signs on both sides make an info name; ## NEWS ###, with two in front, is none.
    // Zero-width spaces alone do not count as ornaments.
    const std::pair<const char*, bool> cases[] = {
        {"●●● SPORT ●●●", true},
        {"★ Sky ★", false},
        {"━━━━━━", true},
        {"***", true},
        {"", false},
        {"   ", false},
        {"BBC One", false},
        {"### NEWS ###", true},
        {"## NEWS ###", false},
        {"\u200B\u200B\u200B", false},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ChannelNaming::isInfoName(in), out) << in;
}

TEST(ChannelNaming, SeparatorLabel) {
    // The empty name and one made of ornaments alone get a dash, so the label is not blank.
    const TextCase cases[] = {
        {"●●● SPORT ●●●", "SPORT"},         {"━━━━", "—"}, {"== UK | Sport ==", "UK | Sport"}, {"", "—"},
        {"### Sky   News ###", "Sky News"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChannelNaming::separatorLabel(c.in), c.out) << c.in;
}

TEST(ChannelNaming, CutDropsInvisibleScalars) {
    const auto c = ChannelNaming::cut("\u200B★A\uFE0F1★\uFEFF");
    EXPECT_EQ(c.scalars, (std::vector<char32_t>{U'★', U'A', U'1', U'★'}));
    // Both are inclusive positions in the reduced list: A is at 1 and the digit at 2.
    EXPECT_EQ(c.first, 1u);
    EXPECT_EQ(c.last, 2u);
    EXPECT_EQ(ChannelNaming::cut("★★").first, std::nullopt);
    // Must count 0 although index 3 holds a star.
    EXPECT_EQ(ChannelNaming::ornaments(c.scalars, 3, 1), 0u);
}

} // namespace
} // namespace ondrel
