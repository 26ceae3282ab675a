/*
 * Runs the live list's sort over channel names and compares the order that comes out. Plain names
 * are made into channels, sorted for a mode and a language, and turned back into names, so a case
 * reads as one list before and one after. The az and za modes reorder the list and drop
 * separators; the table also pins that the other modes leave the order alone.
 */
#include "core/model/LiveSort.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// The channels carry no separator mark; a test that needs one sets it afterwards.
std::vector<Channel> named(const std::vector<std::string>& names) {
    std::vector<Channel> out;
    for (size_t i = 0; i < names.size(); ++i)
        out.push_back(Channel{.id = std::to_string(i), .name = names[i]});
    return out;
}

std::vector<std::string> names(const std::vector<Channel>& channels) {
    std::vector<std::string> out;
    for (const Channel& c : channels)
        out.push_back(c.name);
    return out;
}

// lang stands last because only trailing members can be left out of the positional rows below;
// such a row sorts as German.
struct SortCase {
    const char* label;
    std::vector<std::string> input;
    VodSort sort;
    std::vector<std::string> expected;
    const char* lang = "de";
};

// GoogleTest finds this overload by argument lookup and names a failing row by its label instead
// of dumping the struct's bytes.
void PrintTo(const SortCase& c, std::ostream* os) {
    *os << c.label;
}

class LiveSortTable : public ::testing::TestWithParam<SortCase> {};

// za is more than az turned round: ARTE, arte, Arte are equal keys and keep that order in both
// directions, which a reversed az result would break.
TEST_P(LiveSortTable, OrdersAsTheLanguageCollates) {
    const SortCase& c = GetParam();
    EXPECT_EQ(names(LiveSort::sortLive(named(c.input), c.sort, c.lang)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LiveSortTable,
    ::testing::Values(
        SortCase{"az", {"Kanal B", "kanal a", "Kanal C"}, VodSort::az, {"kanal a", "Kanal B", "Kanal C"}},
        SortCase{"za", {"Kanal B", "kanal a", "Kanal C"}, VodSort::za, {"Kanal C", "Kanal B", "kanal a"}},
        // Case and accents do not count: equal keys keep their input order in both directions.
        SortCase{"case ties az", {"ARTE", "arte", "Arte"}, VodSort::az, {"ARTE", "arte", "Arte"}},
        SortCase{"case ties za", {"ARTE", "arte", "Arte"}, VodSort::za, {"ARTE", "arte", "Arte"}},
        SortCase{"accent ties", {"Élan", "Elan", "élan"}, VodSort::az, {"Élan", "Elan", "élan"}},
        // Digits compare one by one: ten before two.
        SortCase{
            "digits", {"Sport 2", "Sport 10", "Sport 1"}, VodSort::az, {"Sport 1", "Sport 10", "Sport 2"}},
        // Leading symbols do not count; a name without letters or numbers sorts by its whole text.
        SortCase{"symbols", {"Zeta", "*** Alpha", "★ Beta"}, VodSort::az, {"*** Alpha", "★ Beta", "Zeta"}},
        SortCase{"no letters", {"B", "+++", "A"}, VodSort::az, {"+++", "A", "B"}},
        // The display title counts: a leading language part goes.
        SortCase{"display title", {"DE | Zeit", "EN | Arena"}, VodSort::az, {"EN | Arena", "DE | Zeit"}},
        SortCase{"non-Latin", {"Вести", "Бокс", "Арена"}, VodSort::az, {"Арена", "Бокс", "Вести"}, "ru"},
        // Other modes leave the list as it is.
        SortCase{"std", {"B", "A"}, VodSort::standard, {"B", "A"}},
        SortCase{"new", {"B", "A"}, VodSort::newest, {"B", "A"}},
        SortCase{"year", {"B", "A"}, VodSort::year, {"B", "A"}},
        SortCase{"rate", {"B", "A"}, VodSort::rate, {"B", "A"}}));

TEST(LiveSortTest, AzAndZaDropSeparatorRowsOthersKeepThem) {
    std::vector<Channel> list = named({"B", "-- info --", "A"});
    // The mark makes the row a separator, not the dashes in its name. Without it the row would
    // sort by the text from "info" on and come after B.
    list[1].isSeparator = true;
    EXPECT_EQ(names(LiveSort::sortLive(list, VodSort::az, "de")), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(names(LiveSort::sortLive(list, VodSort::za, "de")), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(LiveSort::sortLive(list, VodSort::standard, "de").size(), 3u);
}

TEST(LiveSortTest, SortTextStartsAtTheFirstLetterOrNumber) {
    EXPECT_EQ(LiveSort::sortText("*** Alpha"), "Alpha");
    // A digit is enough to start the text, so the hash goes and the 1 stays.
    EXPECT_EQ(LiveSort::sortText("#1 Hits"), "1 Hits");
    // There is no letter or number to start at, so the whole text is kept and the name does not
    // end up with an empty key.
    EXPECT_EQ(LiveSort::sortText("+++"), "+++");
}

TEST(LiveSortTest, AnUnknownLanguageStillSorts) {
    // A language code that names no real language must neither lose channels nor leave them
    // unsorted.
    EXPECT_EQ(names(LiveSort::sortLive(named({"b", "a"}), VodSort::az, "zz-not-a-language")),
              (std::vector<std::string>{"a", "b"}));
}

} // namespace
} // namespace ondrel
