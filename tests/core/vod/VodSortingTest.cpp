/*
 * Sorts small lists with apply and compares the order of the names that come back. The helpers
 * turn names into items and items into names, so a test can state its input and expected order as
 * plain text. Many expectations hold ties, which keep their input order, also in the descending
 * modes. Letter order depends on the language passed in.
 */
#include "core/vod/VodSorting.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using VodSorting::apply;

// The counter gives every item its own id, so items with equal names can still be told apart. The
// test that counts items relies on this.
CatalogItem named(const std::string& name) {
    static int next = 0;
    return CatalogItem{.id = "1:vod:" + std::to_string(++next), .name = name};
}

std::vector<CatalogItem> items(const std::vector<std::string>& list) {
    std::vector<CatalogItem> out;
    for (const std::string& name : list)
        out.push_back(named(name));
    return out;
}

std::vector<std::string> namesOf(const std::vector<CatalogItem>& list) {
    std::vector<std::string> out;
    for (const CatalogItem& item : list)
        out.push_back(item.name);
    return out;
}

std::vector<std::string> sorted(const std::vector<std::string>& list, VodSort mode, const std::string& lang) {
    return namesOf(apply(items(list), mode, lang));
}

constexpr VodSort kModes[] = {VodSort::standard, VodSort::newest, VodSort::az,
                              VodSort::za,       VodSort::year,   VodSort::rate};

TEST(VodSortingTest, EmptyAndSingleListsStayAsTheyAre) {
    // Filled in for every field a mode sorts by, so no mode can pass merely because its field is
    // empty.
    const CatalogItem one{.id = "1:vod:1", .name = "B", .rating = "5", .year = "1999", .added = 3};
    for (VodSort mode : kModes) {
        EXPECT_TRUE(apply({}, mode, "de").empty());
        EXPECT_EQ(apply({one}, mode, "de"), std::vector<CatalogItem>{one});
    }
}

TEST(VodSortingTest, StandardKeepsTheInputOrder) {
    EXPECT_EQ(sorted({"c", "a", "b"}, VodSort::standard, "de"), (std::vector<std::string>{"c", "a", "b"}));
}

std::vector<CatalogItem> added(const std::vector<std::pair<std::string, int64_t>>& list) {
    std::vector<CatalogItem> out;
    for (const auto& [name, time] : list) {
        CatalogItem item = named(name);
        item.added = time;
        out.push_back(item);
    }
    return out;
}

TEST(VodSortingTest, NewestFirst) {
    // When no item has a time, the list is turned round, so the last entry counts as the newest.
    EXPECT_EQ(namesOf(apply(added({{"a", 0}, {"b", 0}, {"c", 0}}), VodSort::newest, "de")),
              (std::vector<std::string>{"c", "b", "a"}));
    // Once some item has a time, zero means unknown and goes last in input order, behind even -2.
    // The equal times of "b" and "f" keep their order.
    EXPECT_EQ(namesOf(apply(added({{"a", 0}, {"b", 5}, {"c", -2}, {"d", 0}, {"e", 9}, {"f", 5}}),
                            VodSort::newest, "de")),
              (std::vector<std::string>{"e", "b", "f", "c", "a", "d"}));
}

TEST(VodSortingTest, YearOf) {
    // The field is trimmed and its first four digits are read; the rest of the date is ignored.
    EXPECT_EQ(VodSorting::yearOf("2019-05-02", "X"), 2019);
    EXPECT_EQ(VodSorting::yearOf("  2019 ", "X"), 2019);
    EXPECT_EQ(VodSorting::yearOf("1888", "X"), 1888);
    EXPECT_EQ(VodSorting::yearOf("2100", "X"), 2100);
    // A field without a usable year hands over to the name. 0, 99 and 1850 are too small and 2101
    // is too large, while 1888 and 2100 are still accepted.
    EXPECT_EQ(VodSorting::yearOf("0", "Film 2001"), 2001);
    EXPECT_EQ(VodSorting::yearOf("99", "Film 2001"), 2001);
    EXPECT_EQ(VodSorting::yearOf("1850", "Film (1999)"), 1999);
    EXPECT_EQ(VodSorting::yearOf("2101", "Film"), 0);
    // The year must open the field. A year further in is not searched for, and "Film" has none to
    // offer.
    EXPECT_EQ(VodSorting::yearOf("n/a 2019", "Film"), 0);
    // The name holds two possible years, and the later one in the text, 2017, is the result.
    EXPECT_EQ(VodSorting::yearOf(std::nullopt, "Runner 2049 (2017)"), 2017);
    EXPECT_EQ(VodSorting::yearOf(std::nullopt, "1917"), 1917);
    // Five digits in a row are no year, although the last four would be one.
    EXPECT_EQ(VodSorting::yearOf(std::nullopt, "12017"), 0);
    EXPECT_EQ(VodSorting::yearOf(std::nullopt, "Film 1850"), 0);
    EXPECT_EQ(VodSorting::yearOf(std::nullopt, "DE | Film | 2020"), 2020);
    EXPECT_EQ(VodSorting::yearOf(std::nullopt, ""), 0);
}

TEST(VodSortingTest, YearRxIsOneSharedPattern) {
    // The same address twice means one object serves both calls.
    EXPECT_EQ(&VodSorting::yearRx(), &VodSorting::yearRx());
    // A letter may touch the year, a digit may not.
    EXPECT_TRUE(VodSorting::yearRx().search("x1999"));
    EXPECT_FALSE(VodSorting::yearRx().search("19999"));
}

TEST(VodSortingTest, LatestYearFirstAndNoYearLast) {
    std::vector<CatalogItem> list = items({"None", "Old (1980)", "New", "Same (1980)", "Field"});
    list[2].year = "2019-05-02";
    // Zero is no year and the name "Field" has none, so this item ties with "None" at the end, and
    // the two keep their input order.
    list[4].year = "0";
    EXPECT_EQ(namesOf(apply(list, VodSort::year, "de")),
              (std::vector<std::string>{"New", "Old (1980)", "Same (1980)", "None", "Field"}));
}

TEST(VodSortingTest, BestRatingFirst) {
    std::vector<CatalogItem> list = items({"absent", "7,5", "10", "10.1", "0", "-3", "N/A", " 8 ", "7.5"});
    // Starts at 1 so that "absent" keeps no rating; for the others the name doubles as the rating,
    // which makes the expected order readable.
    for (size_t i = 1; i < list.size(); ++i)
        list[i].rating = list[i].name;
    // "7,5" and "7.5" are the same number and keep their input order. 10 is the highest rating
    // accepted, so 10.1 joins zero, negative, missing and unreadable ratings at the end, again in
    // input order.
    EXPECT_EQ(namesOf(apply(list, VodSort::rate, "de")),
              (std::vector<std::string>{"10", " 8 ", "7,5", "7.5", "absent", "10.1", "0", "-3", "N/A"}));
}

TEST(VodSortingTest, SortTitle) {
    EXPECT_EQ(VodSorting::sortTitle("#1 Hit"), "1 Hit");
    // The display title is "Zorro" in quotes followed by the year; only signs before the first
    // letter or digit are dropped, so the closing quote stays.
    EXPECT_EQ(VodSorting::sortTitle("DE | \"Zorro\" | 2019"), "Zorro\" | 2019");
    // With no letter or digit to start from, the title is kept whole instead of becoming empty.
    EXPECT_EQ(VodSorting::sortTitle("!!!"), "!!!");
    EXPECT_EQ(VodSorting::sortTitle("...Ölüm"), "Ölüm");
    // Digits of other scripts count as digits, so the cut stops at the Arabic one.
    EXPECT_EQ(VodSorting::sortTitle("¡٣ Hermanos"), "٣ Hermanos");
}

TEST(VodSortingTest, AlphabeticalIgnoresCaseAndAccents) {
    EXPECT_EQ(sorted({"éclair", "Eclair", "Banane", "ECLAIR"}, VodSort::az, "de"),
              (std::vector<std::string>{"Banane", "éclair", "Eclair", "ECLAIR"}));
    // The three spellings compare equal and keep their input order here too; only the groups
    // change places.
    EXPECT_EQ(sorted({"éclair", "Eclair", "Banane", "ECLAIR"}, VodSort::za, "de"),
              (std::vector<std::string>{"éclair", "Eclair", "ECLAIR", "Banane"}));
    EXPECT_EQ(sorted({"Eclair", "éclair"}, VodSort::az, "de"),
              (std::vector<std::string>{"Eclair", "éclair"}));
    EXPECT_EQ(sorted({"Eclair", "éclair"}, VodSort::za, "de"),
              (std::vector<std::string>{"Eclair", "éclair"}));
}

TEST(VodSortingTest, AlphabeticalByTheDisplayTitleFromItsFirstLetter) {
    // Items sort by the cleaned title but come back with their raw names, so Zorro is last in
    // spite of its "DE" prefix. Digits compare one by one, which puts "Film 10" before "Film 9".
    EXPECT_EQ(sorted({"Film 9", "#1 Hit", "Film 10", "DE | Zorro | 2019", "Amen", "!!!"}, VodSort::az, "de"),
              (std::vector<std::string>{"!!!", "#1 Hit", "Amen", "Film 10", "Film 9", "DE | Zorro | 2019"}));
}

TEST(VodSortingTest, ZaIsTheReverseOfAzButForTies) {
    const std::vector<std::string> list{"b", "A", "c", "a", "B", "d"};
    EXPECT_EQ(sorted(list, VodSort::az, "de"), (std::vector<std::string>{"A", "a", "b", "B", "c", "d"}));
    // Turning the ascending result round would give "B", "b" and "a", "A"; the ties have to stay
    // "b", "B" and "A", "a" as in the input.
    EXPECT_EQ(sorted(list, VodSort::za, "de"), (std::vector<std::string>{"d", "c", "b", "B", "A", "a"}));
}

TEST(VodSortingTest, DottedAndDotlessIFollowTheLanguage) {
    // In Turkish dotless ı is a letter of its own before i; elsewhere I and i are one letter.
    const std::vector<std::string> list{"İnci", "Irmak", "ılık", "inek"};
    EXPECT_EQ(sorted(list, VodSort::az, "tr"), (std::vector<std::string>{"ılık", "Irmak", "İnci", "inek"}));
    // İnci, inek and Irmak compare as inci, inek and irmak. ılık comes last because its dotless
    // letter sorts after i here; read as i, its l would put it first.
    EXPECT_EQ(sorted(list, VodSort::az, "de"), (std::vector<std::string>{"İnci", "inek", "Irmak", "ılık"}));
}

TEST(VodSortingTest, LanguageOrdersScriptsAndLetters) {
    // Turkish ç and ö are letters after c and o; German sorts them with c and o.
    EXPECT_EQ(sorted({"Çay", "Dolu", "Cam"}, VodSort::az, "tr"),
              (std::vector<std::string>{"Cam", "Çay", "Dolu"}));
    // Cem takes the place of Cam because Cam comes before Çay in both languages. In German Çay
    // compares like Cay, and a comes before e.
    EXPECT_EQ(sorted({"Çay", "Dolu", "Cem"}, VodSort::az, "de"),
              (std::vector<std::string>{"Çay", "Cem", "Dolu"}));
    // Russian puts its own script first and ё with е.
    EXPECT_EQ(sorted({"Zorro", "Ёлка", "Арбат", "Елка"}, VodSort::az, "ru"),
              (std::vector<std::string>{"Арбат", "Ёлка", "Елка", "Zorro"}));
    // Latin comes before Cyrillic here. Ёлка and Елка tie and keep their input order in both
    // languages.
    EXPECT_EQ(sorted({"Zorro", "Ёлка", "Арбат", "Елка"}, VodSort::az, "de"),
              (std::vector<std::string>{"Zorro", "Арбат", "Ёлка", "Елка"}));
}

TEST(VodSortingTest, EveryItemOnceWhateverTheMode) {
    std::vector<CatalogItem> list;
    // 9000 items share 700 names, 3 times and 12 ratings, so the sorts meet long runs of ties; the
    // ratings 0 and 11 also bring in values that do not count.
    for (int i = 0; i < 9000; ++i) {
        CatalogItem item = named("Film " + std::to_string(i % 700));
        item.added = i % 3;
        item.rating = std::to_string(i % 12);
        list.push_back(item);
    }
    for (VodSort mode : kModes) {
        std::vector<CatalogItem> out = apply(list, mode, "de");
        // ASSERT, because the loop below indexes both lists with the length of the first.
        ASSERT_EQ(out.size(), list.size());
        std::vector<std::string> in;
        std::vector<std::string> got;
        for (size_t i = 0; i < list.size(); ++i) {
            in.push_back(list[i].id);
            got.push_back(out[i].id);
        }
        // With both id lists in order, equality means that no item was lost or doubled, whatever
        // order the mode gave.
        std::sort(in.begin(), in.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(in, got) << raw(mode);
    }
}

TEST(VodSortingTest, StoredModeTextsThatAreNoMode) {
    // The mode is called rate, but "rating" is not the text it is stored under.
    EXPECT_FALSE(vodSortFromRaw("rating"));
    EXPECT_FALSE(vodSortFromRaw(""));
}

} // namespace
} // namespace ondrel
