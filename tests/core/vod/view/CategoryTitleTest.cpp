/*
 * Covers how a category label is divided into a code and the remaining text. The parameterised
 * cases run categoryTitle over the label's own hide flag, the rail and the hidden badges; the last
 * test calls splitUtf16 directly to pin down where a cut falls.
 */
#include "core/vod/view/CategoryTitle.h"

#include <gtest/gtest.h>

namespace ondrel::VodView {
namespace {

TvGroupLabels::Lbl label(std::optional<std::string> code, std::string text, bool hide = false) {
    return TvGroupLabels::Lbl{std::move(code), std::move(text), true, hide};
}

struct TitleCase {
    const char* name;
    TvGroupLabels::Lbl lbl;
    bool railOn;
    bool badgesHidden;
    std::string code;
    std::string rest;
};

class CategoryTitleMatrix : public ::testing::TestWithParam<TitleCase> {};

TEST_P(CategoryTitleMatrix, CodeAndRestFollowTheHideRule) {
    const TitleCase& c = GetParam();
    const CategoryTitle title = categoryTitle(c.lbl, c.railOn, c.badgesHidden);
    EXPECT_EQ(title.code, c.code);
    EXPECT_EQ(title.rest, c.rest);
}

// Hidden badges remove the code only while the rail is off, whereas the label's own hide flag
// removes it either way. A no-break space heads the rest only when a code stands before it. Row
// names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, CategoryTitleMatrix,
    ::testing::Values(
        TitleCase{"CodeShown", label("DE", "Filme"), false, false, "DE", "\u00A0Filme"},
        TitleCase{"BadgesHiddenHideTheCode", label("DE", "Filme"), false, true, "", "Filme"},
        TitleCase{"RailOnIgnoresHiddenBadges", label("DE", "Filme"), true, true, "DE", "\u00A0Filme"},
        TitleCase{"RailOnKeepsTheLabelsOwnHide", label("DE", "Filme", true), true, false, "", "Filme"},
        TitleCase{"OwnHideWithRailOff", label("DE", "Filme", true), false, false, "", "Filme"},
        TitleCase{"NoCode", label(std::nullopt, "Action"), false, false, "", "Action"},
        TitleCase{"CodeEqualToTheTextIsTheCodeAlone", label("VIP", "vip"), false, false, "VIP", ""},
        // Two UTF-16 units for one character outside the basic plane: the cut falls after it.
        TitleCase{"NonBmpCode", label("\U0001F1E9X", "Filme"), false, false, "\U0001F1E9X", "\u00A0Filme"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST(CategoryTitleTest, SplitCountsUtf16UnitsNotBytesOrCharacters) {
    // "é" is two bytes and one unit; the emoji is four bytes and two units.
    EXPECT_EQ(splitUtf16("é\U0001F600ab", 3).code, "é\U0001F600");
    // The cut at 3 is used up by one unit for "é" and two for the emoji.
    EXPECT_EQ(splitUtf16("é\U0001F600ab", 3).rest, "ab");
    EXPECT_EQ(splitUtf16("abc", 0).code, "");
    // A negative cut acts like zero, and one past the end takes the whole text.
    EXPECT_EQ(splitUtf16("abc", -2).rest, "abc");
    EXPECT_EQ(splitUtf16("abc", 9).code, "abc");
    EXPECT_EQ(splitUtf16("abc", 9).rest, "");
}

} // namespace
} // namespace ondrel::VodView
