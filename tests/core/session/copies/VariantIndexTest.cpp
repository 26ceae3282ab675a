/*
 * Builds an index from small channel lists and checks which channels it gives as copies of one of
 * them, and in which order. Names are compared without their quality marks, while region, the
 * adult flag and separators keep channels apart. The remaining tests cover the key behind the
 * grouping, an index without channels and the lifetime of a copied index.
 */
#include "core/session/copies/VariantIndex.h"

#include "tests/core/session/copies/CopiesSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::idsOf;
using test::liveChannel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Differs from a live channel of the same name by the flag alone, so a test that leaves it out
// proves that the flag decides.
Channel separator(const std::string& id, const std::string& name) {
    Channel c = liveChannel(id, name);
    c.isSeparator = true;
    return c;
}

Channel adult(Channel c) {
    c.adult = true;
    return c;
}

TEST(VariantIndexTest, CopiesByKeyGuideIdAndNeverAcrossAdultOrSeparators) {
    struct Case {
        const char* label;
        std::vector<Channel> channels;
        std::vector<std::string> copiesOfFirst;
    };
    // A shared guide id alone does not make a copy, as the first case shows. It does decide the
    // order among copies: in the seventh case c comes before b, although b stands earlier in the
    // list. In the last case nothing is left of "HD" to compare, so two equal names still do not
    // match.
    const std::vector<Case> cases = {
        {"same guide id, other names",
         {liveChannel("a", "Sport One", 1, "DE: Sport", "sport.de"),
          liveChannel("b", "Kino Two", 2, "DE: Sport", "sport.de")},
         {}},
        {"same name and region, no guide id",
         {liveChannel("a", "Sport One"), liveChannel("b", "Sport One HD"), liveChannel("c", "Sport One FHD")},
         {"b", "c"}},
        {"same name, other region",
         {liveChannel("a", "DE: Sport One"), liveChannel("b", "AT: Sport One")},
         {}},
        {"adult against non-adult",
         {liveChannel("a", "Night Show"), adult(liveChannel("b", "Night Show"))},
         {}},
        {"two adult copies",
         {adult(liveChannel("a", "Night Show")), adult(liveChannel("b", "Night Show HD"))},
         {"b"}},
        {"a separator of the same name",
         {liveChannel("a", "Sport One"), separator("s", "Sport One"), liveChannel("b", "Sport One HD")},
         {"b"}},
        {"guide id and key both shared: listed once, guide id first",
         {liveChannel("a", "Sport One", 1, "DE: Sport", "sport.de"), liveChannel("b", "Sport One SD"),
          liveChannel("c", "Sport One HD", 3, "DE: Sport", "sport.de")},
         {"c", "b"}},
        {"a name of no words", {liveChannel("a", "HD"), liveChannel("b", "HD")}, {}},
    };
    for (const Case& c : cases) {
        const VariantIndex index(c.channels);
        // The vectors are compared element by element, so order counts. The channel asked about is
        // missing from its own expected list: it is not its own copy.
        EXPECT_EQ(idsOf(index.duplicates(c.channels.front())), c.copiesOfFirst) << c.label;
    }
}

TEST(VariantIndexTest, ASeparatorIsNeverACopyOfAnything) {
    const std::vector<Channel> channels = {separator("s", "Sport One"), liveChannel("a", "Sport One"),
                                           liveChannel("b", "Sport One HD")};
    const VariantIndex index(channels);
    EXPECT_THAT(idsOf(index.duplicates(channels[1])), ElementsAre("b"));
    EXPECT_THAT(idsOf(index.duplicates(channels[2])), ElementsAre("a"));
}

// The star in "Sky Sp*rt" stands for the "o" of "Sky Sport", and the match has to hold from both
// sides.
TEST(VariantIndexTest, AWildcardNameIsACopyOfTheNamesItMatches) {
    const std::vector<Channel> channels = {liveChannel("a", "Sky Sport"), liveChannel("m", "Sky Sp*rt")};
    const VariantIndex index(channels);
    EXPECT_THAT(idsOf(index.duplicates(channels[0])), ElementsAre("m"));
    EXPECT_THAT(idsOf(index.duplicates(channels[1])), ElementsAre("a"));
}

TEST(VariantIndexTest, AnIndexNotBuiltYetKnowsNoCopies) {
    const VariantIndex empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_THAT(empty.duplicates(liveChannel("a", "Sport One")), IsEmpty());
}

TEST(VariantIndexTest, TheAdultKeyCarriesItsPrefix) {
    const Channel plain = liveChannel("a", "Sport One");
    // The prefix gives an adult channel another key than a plain one of the same name, which keeps
    // the two groups apart. The plain key must not begin with it, or the two could meet.
    EXPECT_EQ(VariantIndex::variantKey(adult(plain)), "a|" + VariantIndex::variantKey(plain));
    EXPECT_FALSE(VariantIndex::variantKey(plain).starts_with("a|"));
}

TEST(VariantIndexTest, CopiesOfTheValueSurviveTheOriginal) {
    std::optional<VariantIndex> original(
        VariantIndex({liveChannel("a", "Sport One"), liveChannel("b", "Sport One HD")}));
    const VariantIndex copy = *original;
    // From here on both the original index and the channel list it was built from are gone, so the
    // copy can answer only from data of its own.
    original.reset();
    EXPECT_THAT(idsOf(copy.duplicates(liveChannel("a", "Sport One"))), ElementsAre("b"));
}

} // namespace
} // namespace ondrel
