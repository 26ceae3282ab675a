/*
 * Covers the lookup that turns a language word at the head of a title into a code. A word is
 * folded to plain lower case, found in the table, and reported with the head, any codes before it
 * and the text after it. toCode builds on the same idea but rewrites the title, under stricter
 * conditions.
 */
#include "core/lists/groups/LangWords.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(LangWords, TableHoldsEveryWordOnce) {
    // The exact size makes any added or lost word show up here, so the number has to change
    // together with the table.
    EXPECT_EQ(LangWords::code().size(), 193u);
    EXPECT_EQ(LangWords::code().at(u"englisch"), u"EN");
    EXPECT_EQ(LangWords::code().at(u"kurmanci"), u"KU");
    EXPECT_EQ(LangWords::code().at(u"urdu"), u"UR");
}

TEST(LangWords, Lead) {
    using L = LangWords::Lead;
    struct Case {
        const char* in;
        std::optional<L> out;
    };
    // Lead lists the head, the word as written, the codes before it, its code and the rest. Words
    // before it must look like upper-case codes: "DE AR ARABIC" passes, "De ARABIC" and "DEU1
    // ARABIC" do not. A plain code such as "AR" is no language word, and a rest without letters or
    // digits gives nothing.
    const Case cases[] = {
        {"", std::nullopt},
        {"|", std::nullopt},
        {"ARABIC", std::nullopt},
        {"EX-YU | Filme", std::nullopt},
        {"Arabic - News", L{"Arabic", "Arabic", {}, "AR", "News"}},
        {"AR | News", std::nullopt},
        {"DE AR ARABIC | News", L{"DE AR ARABIC", "ARABIC", {"DE", "AR"}, "AR", "News"}},
        {"De ARABIC | News", std::nullopt},
        {"DEU1 ARABIC | News", std::nullopt},
        {"ARABIC | 2024", L{"ARABIC", "ARABIC", {}, "AR", "2024"}},
        {"ARABIC | ***", std::nullopt},
        {"(english) Movies", L{"english", "english", {}, "EN", "Movies"}},
        {"[Español] Cine", L{"Español", "Español", {}, "ES", "Cine"}},
        {"┃TURKCE┃ Ulusal", L{"TURKCE", "TURKCE", {}, "TR", "Ulusal"}},
        {"Sport | News", std::nullopt},
        {"Arabic-News | x", std::nullopt},
        {"ARABIC ➾ - | MBC", L{"ARABIC", "ARABIC", {}, "AR", "MBC"}},
        {"abcdefghijklmnopqrstuvw arabic | News", std::nullopt},
        {"abcdefghijklmnopqrst arabic | News", std::nullopt},
        {"ab cd arabic | News", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LangWords::lead(std::string_view(c.in)), c.out) << c.in;
}

TEST(LangWords, LeadHeadMustEndWithin28Units) {
    // The closing bracket at unit 27 still ends the head; one more space moves it to 28.
    const auto atLimit = LangWords::lead(std::string_view("(ABC DEF GHI JKL MNO arabic) News"));
    ASSERT_TRUE(atLimit);
    // The words before the language need only look like codes, as "GHI" does.
    EXPECT_EQ(atLimit->before.size(), 5u);
    EXPECT_EQ(LangWords::lead(std::string_view("(ABC DEF GHI JKL MNO  arabic) News")), std::nullopt);
}

TEST(LangWords, Fold) {
    // Accents go and case drops, but hyphens and spaces stay.
    EXPECT_EQ(LangWords::fold(std::string_view("Español")), "espanol");
    EXPECT_EQ(LangWords::fold(std::string_view("english")), "english");
    EXPECT_EQ(LangWords::fold(std::string_view("")), "");
    EXPECT_EQ(LangWords::fold(std::string_view("TÜRKÇE")), "turkce");
    EXPECT_EQ(LangWords::fold(std::string_view("Fr-Ançais x")), "fr-ancais x");
}

TEST(LangWords, IndexOf) {
    EXPECT_EQ(LangWords::indexOf(u"abcabc", u"ca"), 2u);
    // An empty needle counts as not found, where std::u16string_view::find would return 0.
    EXPECT_EQ(LangWords::indexOf(u"abc", u""), std::nullopt);
    EXPECT_EQ(LangWords::indexOf(u"ab", u"abc"), std::nullopt);
    EXPECT_EQ(LangWords::indexOf(u"ab", u"x"), std::nullopt);
}

TEST(LangWords, ToCode) {
    // Only a word in capitals that stands alone in the head is replaced, so "Arabic | News" and
    // "DE ARABIC | News" come back unchanged although lead accepts both heads. A colon with no
    // space around it gains one on each side, while "ARABIC: News" keeps its spacing.
    const std::pair<const char*, const char*> cases[] = {
        {"ARABIC | News", "AR | News"},
        {"ARABIC:News", "AR : News"},
        {"ARABIC: News", "AR: News"},
        {"(ARABIC) News", "(AR) News"},
        {"Arabic | News", "Arabic | News"},
        {"DE ARABIC | News", "DE ARABIC | News"},
        {"TÜRKÇE | Ulusal", "TR | Ulusal"},
        {"", ""},
        {"BBC One", "BBC One"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(LangWords::toCode(std::string_view(in)), out) << in;
}

} // namespace
} // namespace ondrel
