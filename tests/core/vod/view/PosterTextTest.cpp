#include "core/vod/view/PosterText.h"

#include <gtest/gtest.h>

namespace ondrel::VodView {
namespace {

using Kind = CardTag::Kind;

TEST(PosterTextTest, TagsComeInTheOrderChipSubtitlesFourK) {
    EXPECT_EQ(cardTags("Der Film 4K Altyazili", std::string("DE | Filme"), "DE"),
              (std::vector<CardTag>{{Kind::chip, "DE"}, {Kind::subtitles, "CC"}, {Kind::q4k, "4K"}}));
    EXPECT_EQ(cardTags("Der Film 4K", std::string("Filme"), ""), (std::vector<CardTag>{{Kind::q4k, "4K"}}));
    EXPECT_EQ(cardTags("Der Film", std::string("Filme"), "TR"), (std::vector<CardTag>{{Kind::chip, "TR"}}));
}

TEST(PosterTextTest, NoChipAndNoVariantLeavesTheCornerEmpty) {
    EXPECT_TRUE(cardTags("Der Film", std::string("Filme"), "").empty());
    EXPECT_TRUE(cardTags("Der Film", std::nullopt, "").empty());
}

TEST(PosterTextTest, InitialIsTheFirstGraphemeOfTheCleanedTitleUpperCased) {
    EXPECT_EQ(posterInitial("der film"), "D");
    EXPECT_EQ(posterInitial("q"), "Q");
    EXPECT_EQ(posterInitial("9 Leben"), "9");
    EXPECT_EQ(posterInitial("élan"), "É");
    // A letter with a combining mark is one grapheme of two code points.
    EXPECT_EQ(posterInitial("e\u0301lan"), "E\u0301");
    // A flag is one grapheme of two code points outside the basic plane.
    EXPECT_EQ(posterInitial("\U0001F1E9\U0001F1EA Film"), "\U0001F1E9\U0001F1EA");
    // A spacing vowel sign and Hangul jamo belong to the letter before them.
    EXPECT_EQ(posterInitial("\u0915\u093F\u0924\u093E\u092C"), "\u0915\u093F");
    EXPECT_EQ(posterInitial("\u1100\u1161\u11A8 film"), "\u1100\u1161\u11A8");
    EXPECT_EQ(posterInitial("\u00FCber"), "\u00DC");
    EXPECT_EQ(posterInitial(""), "");
}

TEST(PosterTextTest, ProviderMarkUpIsJustCharacters) {
    EXPECT_EQ(posterInitial("<b>x</b>"), "<");
}

} // namespace
} // namespace ondrel::VodView
