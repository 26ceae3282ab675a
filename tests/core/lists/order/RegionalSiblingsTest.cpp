/*
 * Checks how names of the "ORF 2" family are split, parsed into a region and a frame rate, and
 * used to find the regional siblings of a channel. The index takes the name, scope and id of an
 * item through accessor functions. Siblings share the scope and the frame rate but differ in
 * region, and they come back sorted by region.
 */
#include "core/lists/order/RegionalSiblings.h"

#include <gtest/gtest.h>

using namespace ondrel;
using RegionalSiblings::Member;
using RegionalSiblings::Region;

// A K glued to the 2 is split off only where the word ends after it. "ORF 2K-HD" is split because
// a hyphen follows, while "ORF 2Kids", "ORF 2K1" and a following "ä" block it, so letters beyond
// ASCII count too. Letter case and spacing stay as they were.
TEST(RegionalSiblings, SplitTwoK) {
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {"ORF2K", "ORF2 K"},
        {"ORF 2K", "ORF 2 K"},
        {"orf   2k hd", "orf   2 k hd"},
        {"ORF 2Kids", "ORF 2Kids"},
        {"ORF 2K1", "ORF 2K1"},
        {"ORF 1", "ORF 1"},
        {"ORF 2", "ORF 2"},
        {"ORF", "ORF"},
        {"BBC 2K", "BBC 2K"},
        {"ORF 1 ORF2K", "ORF 1 ORF2K"}, // only the first "orf" is looked at
        {"ORF 2K\u00E4", "ORF 2K\u00E4"},
        {"ORF 2K-HD", "ORF 2 K-HD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegionalSiblings::splitTwoK(c.in), c.want) << c.in;
}

// An empty result means the name is outside the family; a Member with an empty region is the plain
// "ORF 2". An unknown extra word rejects the whole name, as in "ORF 2 W Extra", and "fps" needs a
// number before it.
TEST(RegionalSiblings, Parse) {
    struct Case {
        const char* in;
        std::optional<Member> want;
    };
    // Builds the expected Member, so a missing region cannot be confused with a missing Member.
    // The frame rate is kept as text.
    const auto m = [](std::optional<Region> r, std::optional<std::string> fps = std::nullopt) {
        return std::optional<Member>(Member{r, std::move(fps)});
    };
    const Case cases[] = {
        {"BBC Two", std::nullopt},
        {"ORF 2", m(std::nullopt)},
        {"ORF2", m(std::nullopt)},
        {"ORF 2 Wien", m(Region::w)},
        {"ORF 2 W", m(Region::w)},
        {"ORF2 K", m(Region::k)},
        {"ORF2K", m(Region::k)},
        {"ORF 2 Kaernten", m(Region::k)},
        {"ORF 2 Kärnten", m(Region::k)},
        {"ORF 2 N", m(Region::noe)},
        {"ORF 2 Oberösterreich", m(Region::o)},
        {"ORF 2 Europe", std::nullopt},
        {"ORF 1", std::nullopt},
        {"ORF III", std::nullopt},
        {"ORF 2 W Extra", std::nullopt},
        {"ORF 2 T 50 fps", m(Region::t, "50")},
        {"ORF 2 T fps", std::nullopt},
        {"fps ORF 2", std::nullopt},
        {"ORF 2 50 fps", m(std::nullopt, "50")},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegionalSiblings::parse(c.in), c.want) << c.in;
}

// Only 0 to 8 map to a region; a number on either side gives an empty result instead of an invalid
// enum value.
TEST(RegionalSiblings, RegionRawValues) {
    EXPECT_EQ(RegionalSiblings::regionOf(0), Region::w);
    EXPECT_EQ(RegionalSiblings::regionOf(8), Region::v);
    EXPECT_EQ(RegionalSiblings::regionOf(9), std::nullopt);
    EXPECT_EQ(RegionalSiblings::regionOf(-1), std::nullopt);
    // Ties each position in allRegions to the raw value of the region stored there, so reordering
    // one without the other fails.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(static_cast<int>(RegionalSiblings::allRegions[i]), i);
}

namespace {

struct Ch {
    std::string id, name, scope;
};

// The accessors go in as name, scope, id. All three have the same signature, so take care to keep
// that order.
RegionalSiblings::Index<Ch> indexOf(const std::vector<Ch>& chs) {
    return RegionalSiblings::Index<Ch>(
        chs, [](const Ch& c) { return c.name; }, [](const Ch& c) { return c.scope; },
        [](const Ch& c) { return c.id; });
}

std::vector<std::string> ids(const std::vector<Ch>& chs) {
    std::vector<std::string> out;
    for (const Ch& c : chs)
        out.push_back(c.id);
    return out;
}

} // namespace

// For the plain "ORF 2" the result is 1, 4, 2: both Wien entries in input order, then N. An entry
// without a region sorts last, as the query for "ORF 2 V" shows with 1, 4, 2, 3.
TEST(RegionalSiblings, Siblings) {
    const std::vector<Ch> chs = {
        {"1", "ORF 2 W", "at"},        {"2", "ORF 2 N", "at"},
        {"3", "ORF 2", "at"},          {"4", "ORF 2 Wien HD", "at"},
        {"5", "ORF 2 T 50 fps", "at"}, {"6", "ORF 2 St", "de"},
        {"7", "Das Erste", "at"},      {"8", "ORF 2 Tirol 50 fps", "at"},
    };
    const auto idx = indexOf(chs);
    EXPECT_FALSE(idx.isEmpty());
    struct Case {
        Ch of;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {chs[0], {"2", "3"}},      // item 4 shares its region, items 5 and 8 their fps differ
        {chs[2], {"1", "4", "2"}}, // by region, input order within one region
        {chs[4], {}},              // "8" shares region and fps
        {chs[7], {}},
        {{"9", "ORF 2 W 50 fps", "at"}, {"5", "8"}}, // an item outside the index
        {{"9", "ORF 2 V", "at"}, {"1", "4", "2", "3"}},
        {{"9", "ORF 2 W", "xx"}, {}}, // another scope
        {chs[6], {}},                 // not of the family
        {chs[5], {}},                 // alone in its scope
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(idx.siblingsOf(c.of)), c.want) << c.of.name << " " << c.of.scope;
}

// Emptiness refers to family members, not to input items: two channels go in and the index still
// counts as empty.
TEST(RegionalSiblings, IndexWithoutMembers) {
    const auto idx = indexOf({{"1", "Das Erste", "de"}, {"2", "ZDF", "de"}});
    EXPECT_TRUE(idx.isEmpty());
    EXPECT_TRUE(idx.siblingsOf({"3", "ORF 2", "de"}).empty());
}
