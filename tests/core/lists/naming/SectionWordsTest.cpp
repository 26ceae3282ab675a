/*
 * Checks the removal of a section word, such as "Filme", from the front of category titles.
 * Stripping works on a single title, detection decides whether a whole list shares one such word,
 * and polishing joins the two so that titles are shortened together or not at all.
 */
#include "core/lists/naming/SectionWords.h"

#include <gtest/gtest.h>

using namespace ondrel;

TEST(SectionWords, StripAny) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The word must end at a separator or space, so "Film2 Action" and "Filmography" stay, and
    // text must remain, so "Filme ---" stays too. The literal with "\xAD" is split in two because
    // the "c" of "culas" would otherwise be read as another hex digit.
    const Case cases[] = {
        {"Filme | Action", "Action"},
        {"Kino: Drama", "Drama"},
        {"  Serien - Comedy  ", "Comedy"},
        {"VOD \xC2\xBB 2023", "2023"},
        {"Filme", "Filme"},
        {"Filme ---", "Filme ---"},
        {"Film2 Action", "Film2 Action"},
        {"Film 2", "2"},
        {"Filmes Action", "Action"},
        {"Filmography", "Filmography"},
        {"TV Shows: Reality", "Reality"},
        {"TV Series: Drama", "TV Series: Drama"},
        {"Pel\xC3\xAD"
         "culas: Acci\xC3\xB3n",
         "Acci\xC3\xB3n"},
        {"", ""},
        {"   ", "   "},
        {"Action", "Action"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SectionWords::stripAny(c.in), c.out) << c.in;
}

TEST(SectionWords, StripNeedsTheGivenWord) {
    // Only the word passed in is removed, given in lower case; another word or none leaves the
    // title as it is.
    EXPECT_EQ(SectionWords::strip("Filme | Action", std::string("series")), "Filme | Action");
    EXPECT_EQ(SectionWords::strip("Filme | Action", std::nullopt), "Filme | Action");
    EXPECT_EQ(SectionWords::strip("Filme | Action", std::string("filme")), "Action");
}

TEST(SectionWords, Detect) {
    // Makes a list whose first "with" titles carry the section word, while the rest start with a
    // word that is none.
    auto list = [](int with, int total) {
        std::vector<std::string> v;
        for (int i = 0; i < total; ++i)
            v.push_back(i < with ? "Filme | G" + std::to_string(i) : "Other " + std::to_string(i));
        return v;
    };
    struct Case {
        int with, total;
        std::optional<std::string> out;
    };
    // Four titles are too few even when all carry the word. Of ten, six are enough, but five,
    // exactly half, are not.
    const Case cases[] = {
        {4, 4, std::nullopt},
        {6, 10, std::string("filme")},
        {5, 10, std::nullopt},
        {0, 10, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SectionWords::detect(list(c.with, c.total)), c.out) << c.with << "/" << c.total;
    // Equal counts: the greater key wins.
    EXPECT_EQ(SectionWords::detect({"Kino A", "Kino B", "Kino C", "Film A", "Film B", "Film C"}),
              std::nullopt);
}

TEST(SectionWords, Polish) {
    const std::vector<std::string> in = {"Filme | A", "Filme | B", "Filme | C", "Kids", "Filme | D"};
    // Four of five titles share the word, so it is detected and cut, while "Kids" passes through
    // in its place.
    EXPECT_EQ(SectionWords::polish(in, [](size_t) { return true; }),
              (std::vector<std::string>{"A", "B", "C", "Kids", "D"}));
    // The predicate gets the title's index. When it accepts index 0 alone, even that title keeps
    // its word.
    EXPECT_EQ(SectionWords::polish(in, [](size_t i) { return i == 0; }), in);
}
