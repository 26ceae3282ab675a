/*
 * Checks how a film's name and category become a card, and how the card becomes a key under which
 * differently written names of the same film meet. card splits off the year, the subtitle mark and
 * the 4K mark and normalises the rest, and key joins the parts with "|". catLang and langOf read a
 * language from the front of the category.
 */
#include "core/vod/VodCardKey.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct KeyCase {
    const char* name;
    std::optional<std::string> category;
    const char* base;
    const char* year;
    bool sub;
    bool q4k;
};

// A year after "|" wins over one in brackets, and the first of two wins. Ratings such as 7.5 or
// 8,25 disappear, but 100 is neither year nor rating and stays in the base. "Altyazili" alone is
// the title, not a mark. The last two rows show that the category can set a mark by itself.
TEST(VodCardKey, Cards) {
    const KeyCase cases[] = {
        {"Der Film (2019)", "Filme", "der film", "2019", false, false},
        {"Der Film (2019) Altyazılı", "Filme", "der film", "2019", true, false},
        {"Der Film 4K", "Filme", "der film", "", false, true},
        {"Altyazili", "Filme", "altyazili", "", false, false},
        {"Der Film | 2019 | 7.5 | HD", "Filme", "der film", "2019", false, false},
        {"Der Film | 2019 | 2020", "Filme", "der film", "2019", false, false},
        {"Der Film (2018) | 2019", "Filme", "der film", "2019", false, false},
        {"DE | Der Film", "Filme", "de der film", "", false, false},
        {"Der Film [Netflix]", "Filme", "der film netflix", "", false, false},
        {"Der Film [NF]", "Filme", "der film", "", false, false},
        {"Der Film (Teil 2", "Filme", "der film teil 2", "", false, false},
        {"Der Film - ", "Filme", "der film", "", false, false},
        {"Der.Film_2", "Filme", "der film 2", "", false, false},
        {"Der Film | 100", "Filme", "der film 100", "", false, false},
        {"Der Film | (2019)", "Filme", "der film 2019", "", false, false},
        {"", "Filme", "", "", false, false},
        {"Der Film (abc]", std::nullopt, "der film abc", "", false, false},
        {"Der Film | 8,25 | UHD", std::nullopt, "der film", "", false, true},
        {"Der Film", "TR ➾ Altyazılı Filmler", "der film", "", true, false},
        {"Der Film", "4K UHD", "der film", "", false, true},
    };
    for (const KeyCase& c : cases) {
        VodCardKey::Card card = VodCardKey::card(c.name, c.category);
        EXPECT_EQ(card.base, c.base) << c.name;
        EXPECT_EQ(card.year, c.year) << c.name;
        EXPECT_EQ(card.sub, c.sub) << c.name;
        EXPECT_EQ(card.q4k, c.q4k) << c.name;
    }
}

// Empty parts keep their place between the bars, so an empty name gives "|||0|0".
TEST(VodCardKey, KeyJoinsTheParts) {
    EXPECT_EQ(VodCardKey::key("Der Film (2019)", "Filme"), "der film|2019||0|0");
    EXPECT_EQ(VodCardKey::key("Der Film (2019) Altyazılı", "Filme"), "der film|2019||1|0");
    EXPECT_EQ(VodCardKey::key("", "Filme"), "|||0|0");
    // Letter case, the kind of bracket and an HD tag make no difference to the key.
    EXPECT_EQ(VodCardKey::key("Der Film (2019)", "Filme"), VodCardKey::key("DER FILM [2019] [HD]", "Filme"));
    // A given normal form is used as it is.
    EXPECT_EQ(VodCardKey::key("ignored", std::nullopt, "der film"), "der film|||0|0");
}

TEST(VodCardKey, CategoryLanguage) {
    VodCardKey::Card de = VodCardKey::card("Film", "DE ➾ Filme");
    EXPECT_EQ(de.lang, "DE");
    EXPECT_EQ(de.badge, "DE");
    // VOD is kept as the language but gives no badge.
    VodCardKey::Card vod = VodCardKey::card("Film", "VOD | Action");
    EXPECT_EQ(vod.lang, "VOD");
    EXPECT_EQ(vod.badge, "");
    VodCardKey::Card plain = VodCardKey::card("Film", "Filme");
    EXPECT_EQ(plain.lang, "");
    EXPECT_EQ(plain.badge, "");
    EXPECT_EQ(VodCardKey::catLang(std::string("EX-YU ➾ Filmovi")), "EXYU");
    // The arrow separates before the bar does: the front is "a|b", and dropping what is not a
    // letter leaves "AB".
    EXPECT_EQ(VodCardKey::catLang(std::string("a|b ➾ c")), "AB");
    EXPECT_EQ(VodCardKey::catLang(std::nullopt), "");
    // For the same category catLang keeps "EXYU" while langOf gives "EX", so one cannot stand in
    // for the other.
    EXPECT_EQ(VodCardKey::langOf(std::string("EX-YU ➾ Filmovi")), "EX");
    EXPECT_EQ(VodCardKey::langOf(std::string("Poland | Filmy")), "PL");
}

} // namespace
} // namespace ondrel
