/*
 * Checks three list operations against tables of input and expected output: sorting items by a
 * saved list of keys, moving one entry by index, and writing a reordered visible part back into a
 * saved order. The rows of a table run through one loop, and its failure message tells which row
 * broke. The sorting tests cover plain test items as well as real channel records, since the key
 * is read through a function the caller passes in.
 */
#include "core/lists/order/ManageOrder.h"

#include "core/records/Channel.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

using Keys = std::vector<std::string>;

// The tag tells items with equal keys apart, so a test can see whether their input order survived.
struct Item {
    std::string key;
    int tag = 0;
    bool operator==(const Item&) const = default;
};

// Joins key and tag into one string for comparison: key "k" with tag 2 reads "k2", and key "n1"
// with tag 0 reads "n10".
Keys keysOf(const std::vector<Item>& items) {
    Keys out;
    for (const Item& i : items)
        out.push_back(i.key + std::to_string(i.tag));
    return out;
}

} // namespace

// Items named in the order come first, the rest follow in input order. With the order c, x, a, c
// over a, b, c, d: c is taken, x matches nothing, a is taken, the second c adds nothing, then b
// and d follow.
TEST(ManageOrder, Apply) {
    struct Case {
        const char* name;
        std::vector<Item> items;
        Keys order;
        Keys want; // key followed by tag
    };
    const Case cases[] = {
        {"saved first, unknown and repeated keys ignored",
         {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}},
         {"c", "x", "a", "c"},
         {"c0", "a0", "b0", "d0"}},
        {"shared key keeps input order", {{"k", 1}, {"k", 2}, {"k", 3}}, {"k"}, {"k1", "k2", "k3"}},
        {"shared saved key among others",
         {{"b", 1}, {"a", 1}, {"b", 2}, {"c", 1}, {"a", 2}},
         {"a", "b"},
         {"a1", "a2", "b1", "b2", "c1"}},
        {"empty order", {{"b", 0}, {"a", 0}}, {}, {"b0", "a0"}},
        {"nothing saved matches", {{"b", 0}, {"a", 0}}, {"z", "y"}, {"b0", "a0"}},
        {"no items", {}, {"a"}, {}},
        {"new items keep their natural place after the saved ones",
         {{"n1", 0}, {"a", 0}, {"n2", 0}, {"b", 0}},
         {"b", "gone", "a"},
         {"b0", "a0", "n10", "n20"}},
    };
    for (const Case& c : cases) {
        const auto got = ManageOrder::apply(
            c.items, [](const Item& i) { return i.key; }, c.order);
        EXPECT_EQ(keysOf(got), c.want) << c.name;
    }
}

TEST(ManageOrder, ApplyOrdersChannelRecords) {
    std::vector<Channel> channels(3);
    channels[0].id = "1";
    channels[1].id = "2";
    channels[2].id = "3";
    const auto got = ManageOrder::apply(channels, [](const Channel& ch) { return ch.id; }, {"3", "1"});
    // Stops the test on a wrong size, as the lines below would otherwise read past the end.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].id, "3");
    EXPECT_EQ(got[1].id, "1");
    EXPECT_EQ(got[2].id, "2");
}

// The target is the entry's index in the result: moving 0 to 2 puts "a" at index 2 of b, c, a, d.
// Valid indexes run from 0 to 3 here. An index of 4 or -1 at either end returns the list
// unchanged.
TEST(ManageOrder, Move) {
    const Keys abcd = {"a", "b", "c", "d"};
    struct Case {
        std::ptrdiff_t from, to;
        Keys want;
    };
    const Case cases[] = {
        {0, 2, {"b", "c", "a", "d"}},
        {3, 0, {"d", "a", "b", "c"}},
        {1, 3, {"a", "c", "d", "b"}},
        {2, 1, {"a", "c", "b", "d"}},
        {-1, 2, abcd},
        {0, 4, abcd},
        {4, 0, abcd},
        {2, 2, abcd},
        {0, -1, abcd},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ManageOrder::move(abcd, c.from, c.to), c.want) << c.from << "->" << c.to;
    // An empty list has no valid index, so even 0 to 0 is out of range.
    EXPECT_EQ(ManageOrder::move(Keys{}, 0, 0), Keys{});
}

// Slots of visible keys in the saved order are refilled in the new visible order, while hidden
// keys stay put. Saved A, H1, B, H2, C with visible C, B, A fills slots 0, 2 and 4 and gives C,
// H1, B, H2, A. Visible keys left without a slot come next, then the remaining keys of the full
// list.
TEST(ManageOrder, Splice) {
    struct Case {
        const char* name;
        Keys saved, all, visible, want;
    };
    const Case cases[] = {
        {"visible slots refilled",
         {"A", "B", "C", "D"},
         {"A", "B", "C", "D", "E"},
         {"C", "A"},
         {"C", "B", "A", "D", "E"}},
        {"vanished saved key dropped", {"A", "X", "B"}, {"A", "B"}, {"B", "A"}, {"B", "A"}},
        {"new key after the kept keys", {"B", "A"}, {"A", "N", "B"}, {}, {"B", "A", "N"}},
        {"all empty", {}, {}, {}, {}},
        {"nothing saved", {}, {"A", "B", "C"}, {"B", "A"}, {"B", "A", "C"}},
        {"hidden entries keep their slots",
         {"A", "H1", "B", "H2", "C"},
         {"A", "B", "C", "H1", "H2"},
         {"C", "B", "A"},
         {"C", "H1", "B", "H2", "A"}},
        {"repeated saved key kept once", {"A", "B", "A"}, {"A", "B"}, {"B", "A"}, {"B", "A"}},
        {"visible key that does not exist is appended",
         {"A", "B"},
         {"A", "B"},
         {"B", "Z", "A"},
         {"B", "Z", "A"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ManageOrder::splice(c.saved, c.all, c.visible), c.want) << c.name;
}
