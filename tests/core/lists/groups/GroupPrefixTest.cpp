/*
 * Table tests for splitting a group title such as "DE | Sport" into a short code and the remaining
 * text, and for showing the two again. The parsed pair feeds a label, the label feeds a display
 * string with the length of its code, and for films the category's code stands in when the title
 * has none. The last test covers the colour arithmetic that keeps the code readable on a focused
 * chip. The calls are static and each expectation stands alone, so the order of the tests does not
 * matter.
 */
#include "core/lists/groups/GroupPrefix.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

// Joins code and text in display strings, so the expected values hold U+00A0 where a plain space
// would look the same but compare unequal.
const std::string NBSP = "\u00A0";

using Parse = std::optional<std::pair<std::string, std::string>>;

Parse pp(const char* code, const char* rest) {
    return std::make_pair(std::string(code), std::string(rest));
}

} // namespace

TEST(GroupPrefix, ParsePrefix) {
    struct Case {
        std::string in;
        Parse want;
    };
    // A row expects a split only if an upper-case code, an accepted separator and a text with a
    // letter or digit are all there. The text must also differ from the code when case is ignored,
    // so "DE | de" yields nothing, while "UK | 2024" passes on digits alone. Runs of spaces in the
    // text shrink to one, and padding around the code, even 30 spaces, does not count against it.
    const Case cases[] = {
        {"DE | SPORT", pp("DE", "SPORT")},
        {"\u25B6\uFE0F DE \u00BB Sport", pp("DE", "Sport")}, // symbol with variation selector skipped whole
        {"\U0001F1E9\U0001F1EA DE | Sport", pp("DE", "Sport")},
        {"DE:Sport", std::nullopt},
        {"DE : Sport", pp("DE", "Sport")},
        {"DE: Sport", pp("DE", "Sport")},
        {"DE\u00BBSport", pp("DE", "Sport")}, // a strong separator needs no space
        {"DE\u27A1Sport", pp("DE", "Sport")},
        {"DE \uFF0F Sport", pp("DE", "Sport")},
        {"DE\uFF0FSport", std::nullopt}, // a weak separator needs a space on one side
        {"DE\uFF0F Sport", pp("DE", "Sport")},
        {"DE | de", std::nullopt},
        {"DE |  Sport   News", pp("DE", "Sport News")},
        {"DE | Sport\u3000\u3000News", pp("DE", "Sport News")},
        {"[FR] Cinema", pp("FR", "Cinema")},
        {"(FR) - Cinema", pp("FR", "Cinema")},
        {"[\u3000FR\u2003] Cinema", pp("FR", "Cinema")},
        {"EX-YU: Filme", pp("EX-YU", "Filme")},
        {"de | SPORT", std::nullopt},
        {"DE", std::nullopt},
        {"DE |", std::nullopt},
        {"DE | ---", std::nullopt},
        {"DE Sport", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\u00A0DE\u00A0|\u00A0Sport", pp("DE", "Sport")}, // no-break spaces read as spaces
        {"DE\u2007| Sport", std::nullopt},                 // figure space is not white space here
        {std::string("DE") + std::string(30, ' ') + "| Sport", pp("DE", "Sport")},
        {"DEUTSCH | Sport", std::nullopt},
        {"UK | 2024", pp("UK", "2024")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupPrefix::parsePrefix(c.in), c.want) << c.in;
}

TEST(GroupPrefix, LabelsAndDisplay) {
    using L = GroupPrefix::Lbl;
    using D = GroupPrefix::Disp;
    // Without a code the label keeps the whole title as its text, and passing true gives the same
    // result even for a title that would split.
    EXPECT_EQ(GroupPrefix::of("DE | SPORT"), (L{"DE", "SPORT"}));
    EXPECT_EQ(GroupPrefix::of("de | SPORT"), (L{std::nullopt, "de | SPORT"}));
    EXPECT_EQ(GroupPrefix::of("DE | SPORT", true), (L{std::nullopt, "DE | SPORT"}));

    // The number is the length of the leading code, leaving out the no-break space: 2 for "FR", 5
    // for "EX-YU", and 0 when there is no code to style.
    EXPECT_EQ(GroupPrefix::display("[FR] Cinema"), (D{"FR" + NBSP + "Cinema", 2}));
    EXPECT_EQ(GroupPrefix::display("Cinema"), (D{"Cinema", 0}));
    EXPECT_EQ(GroupPrefix::display("EX-YU: Filme"), (D{"EX-YU" + NBSP + "Filme", 5}));

    // A label built by hand may repeat its code as text, and display() then prints both; only
    // parsing turns such a pair down.
    EXPECT_EQ((L{"DE", "DE"}).display(), (D{"DE" + NBSP + "DE", 2}));
    EXPECT_EQ((L{std::nullopt, "Sport"}).display(), (D{"Sport", 0}));
}

TEST(GroupPrefix, VodCode) {
    struct Case {
        const char* title;
        std::optional<std::string> category;
        std::optional<std::string> want;
    };
    // The title's own prefix wins over the category's, so "DE | Avatar" in "TR | Filmler" gives
    // DE. A category counts only if it splits itself, which "Filmler" does not.
    const Case cases[] = {
        {"Avatar", std::string("TR | Filmler"), std::string("TR")},
        {"Avatar", std::nullopt, std::nullopt},
        {"DE | Avatar", std::string("TR | Filmler"), std::string("DE")},
        {"Avatar", std::string("Filmler"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupPrefix::vodCode(c.title, c.category), c.want) << c.title;

    EXPECT_EQ(GroupPrefix::vodDisplay("Avatar", std::nullopt), (GroupPrefix::Disp{"Avatar", 0}));
    EXPECT_EQ(GroupPrefix::vodDisplay("Avatar", std::string("TR")),
              (GroupPrefix::Disp{"TR" + NBSP + "Avatar", 2}));
}

TEST(GroupPrefix, ChipColours) {
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21, and swapping the arguments must not
    // change the ratio.
    EXPECT_NEAR(GroupPrefix::contrast(0xFFFFFF, 0x000000), 21.0, 1e-9);
    EXPECT_NEAR(GroupPrefix::contrast(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(GroupPrefix::contrast(0x336699, 0x336699), 1.0, 1e-12);
    EXPECT_NEAR(GroupPrefix::luminance(0xFFFFFF), 1.0, 1e-12);
    // The three channel weights add up to 1, which is why pure white has luminance 1.
    EXPECT_NEAR(GroupPrefix::luminance(0xFF0000), 0.2126, 1e-12);
    EXPECT_NEAR(GroupPrefix::luminance(0x00FF00), 0.7152, 1e-12);
    EXPECT_NEAR(GroupPrefix::luminance(0x0000FF), 0.0722, 1e-12);
    // 0x0A is below the linear knee: 10 / 255 / 12.92.
    EXPECT_NEAR(GroupPrefix::luminance(0x0A0A0A), 10.0 / 255.0 / 12.92, 1e-12);

    struct Case {
        bool focused;
        uint32_t accent, fill, text, want;
    };
    // A focused chip keeps its accent only if the contrast with the fill is high enough, otherwise
    // it takes the text colour. The last two rows are one grey step apart and pin the limit
    // between 4.48 and 4.54. In the third row the text differs from the accent, so a wrong pick
    // would show.
    const Case cases[] = {
        {false, 0xFFFF00, 0xFFFFFF, 0x000000, 0xFFFF00}, // unfocused: always the accent
        {true, 0xFFFF00, 0xFFFFFF, 0x000000, 0x000000},  // yellow on white reads badly
        {true, 0xFFFFFF, 0x000000, 0x123456, 0xFFFFFF},  // white on black reads well
        {true, 0x767676, 0xFFFFFF, 0x000000, 0x767676},  // 4.54: just above the limit
        {true, 0x777777, 0xFFFFFF, 0x000000, 0x000000},  // 4.48: just below
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupPrefix::prefixColor(c.focused, c.accent, c.fill, c.text), c.want)
            << std::hex << c.accent;
}
