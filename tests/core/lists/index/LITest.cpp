/*
 * Exercises the facade that answers questions about groups and channels from the currently
 * published list index. Where the index lacks an entry, or was built under older hints, the facade
 * decodes on the fly and memoises group results. Both the index holder and the memos outlive a
 * single test, so each case publishes its own index first, and memo checks compare against the
 * size found at the start. The last test reads from several threads while new indexes are being
 * built.
 */
#include "core/lists/index/LI.h"

#include "core/lists/groups/GroupDecor.h"
#include "core/lists/index/ListIndexHolder.h"
#include "core/lists/naming/ChannelVariant.h"
#include "tests/support/ChannelBuilder.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace ondrel;

namespace {

using Pairs = std::vector<ListIndex::Pair>;

// The facade reads the shared holder; every case publishes its own index there.
struct Facade : ::testing::Test {
    ListIndexHolder& holder = LI::holder();

    // buildNow has the index in place when it returns, so a test may query on the next line; load,
    // used further down, needs a drain first.
    void publish(const std::vector<Channel>& channels, const Pairs& films = {}, const Pairs& series = {}) {
        holder.buildNow(1, channels, films, series, {});
    }
    // Without the reset the next test would start with this test's index still published.
    void TearDown() override { holder.reset(); }
};

} // namespace

TEST_F(Facade, AdultGroups) {
    publish({test::channel("1", "A", std::string("Night Shows"))});
    EXPECT_FALSE(LI::adultGrp(std::nullopt));
    EXPECT_FALSE(LI::adultGrp(std::string("Night Shows"))); // the index's flag
    // The memo may already hold entries from earlier tests, so only its growth is checked: two
    // calls with the same title may add one entry at most.
    const size_t before = LI::adultMemoSize();
    EXPECT_TRUE(LI::adultGrp(std::string("facade-test XXX")));
    EXPECT_TRUE(LI::adultGrp(std::string("facade-test XXX")));
    EXPECT_LE(LI::adultMemoSize(), before + 1);
    // Either sign is enough: the channel's own flag without a group, or a telling group name
    // without the flag.
    EXPECT_TRUE(LI::adultCh(test::channel("2", "B", std::nullopt, true)));
    EXPECT_TRUE(LI::adultCh(test::channel("2", "B", std::string("xxx"))));
    Vod v;
    v.category = "Adult XXX";
    EXPECT_TRUE(LI::adultVod(v));
    Series s;
    EXPECT_FALSE(LI::adultSeries(s));
    s.adult = true;
    EXPECT_TRUE(LI::adultSeries(s));
}

TEST_F(Facade, AdultMemoEmptiesPastItsLimit) {
    size_t n = LI::adultMemoSize();
    int i = 0;
    // Distinct titles fill the memo until it holds one entry more than the limit. The size is
    // looked at before an insert, so the next new title empties the memo and then stores itself,
    // which leaves 1.
    while (n <= LI::memoLimit) {
        LI::adultGrp("memo-fill " + std::to_string(i++));
        n = LI::adultMemoSize();
    }
    ASSERT_EQ(n, LI::memoLimit + 1);
    LI::adultGrp(std::string("memo-fill next"));
    EXPECT_EQ(LI::adultMemoSize(), 1u);
}

TEST_F(Facade, LabelsFromTheIndexOrOnTheFly) {
    publish({test::channel("1", "A", std::string("DE | Sport"))},
            {{"Filme | DE | Action", "Filme | DE | Action"}});
    // The first argument is the section: 0 for live, 1 for films, 2 for series.
    EXPECT_EQ(LI::lbl(0, "DE | Sport", false).code, "DE");
    EXPECT_EQ(LI::lbl(0, "FR | Info", false).code, "FR"); // not indexed: decoded on the fly
    // With true the title stays whole and the code is left out, even though the index has one.
    const auto plain = LI::lbl(0, "DE | Sport", true);
    EXPECT_EQ(plain.code, std::nullopt);
    EXPECT_EQ(plain.text, "DE | Sport");
    EXPECT_EQ(LI::lblOfCat(1, "x", "Shown Name", true).text, "Shown Name");
    EXPECT_EQ(LI::lblOfCat(1, "x", "Shown Name", true).code, std::nullopt);
    EXPECT_EQ(LI::displayCode("DE | Sport"), "DE");
    EXPECT_EQ(LI::regionCode(0, std::string("   ")), std::nullopt);
    EXPECT_EQ(LI::regionCode(0, std::nullopt), std::nullopt);
    EXPECT_EQ(LI::regionCode(0, std::string("DE | Sport")), "DE");
}

TEST_F(Facade, Identities) {
    publish({test::channel("1", "A", std::string("DE | Sport"))});
    EXPECT_EQ(LI::identity(0, std::string("   ")), std::nullopt);
    EXPECT_EQ(LI::identity(0, std::string(" \t ")), std::nullopt);
    // Spaces and tabs alone count as no group, but a line break does not, so this title still gets
    // an identity.
    EXPECT_TRUE(LI::identity(0, std::string("\n"))); // line breaks are not trimmed
    ASSERT_TRUE(LI::identityIndexed(0, std::string("DE | Sport")));
    EXPECT_EQ(LI::identityIndexed(0, std::string("DE | Sport"))->badge, "DE");
    // identityIndexed never decodes by itself; it gives nothing for a title the index lacks, or
    // holds only in another section. identity fills that gap below.
    EXPECT_EQ(LI::identityIndexed(0, std::string("FR | Info")), std::nullopt);
    ASSERT_TRUE(LI::identity(0, std::string("FR | Info"))); // decoded on the fly
    EXPECT_EQ(LI::identity(0, std::string("FR | Info"))->badge, "FR");
    EXPECT_EQ(LI::regionCode(0, std::string("FR | Info")), "FR");
    EXPECT_EQ(LI::identityIndexed(1, std::string("DE | Sport")), std::nullopt); // another section
}

TEST_F(Facade, CategoryLabelDropsTheSectionWordOfItsDisplayName) {
    publish({}, {{"Kino | Drama", "Kino | Drama"}});
    // The two labels share the code taken from the raw title, but the text follows the display
    // name when that differs. If both names are the same, the text is the one lbl gives.
    const auto raw = LI::lblOfCat(1, "Kino | Drama", "Kino | Drama", false);
    const auto shown = LI::lblOfCat(1, "Kino | Drama", "Drama (shown)", false);
    EXPECT_EQ(shown.code, raw.code);
    EXPECT_EQ(shown.text, "Drama");
    EXPECT_EQ(raw.text, LI::lbl(1, "Kino | Drama", false).text);
}

TEST_F(Facade, HintsChangeDecodesAgain) {
    publish({test::channel("1", "A", std::string("DE | Sport"))}, {{"DE | Action", "DE | Action"}});
    EXPECT_EQ(LI::cardChip(1, std::string("DE | Action")), "");
    const size_t memo = LI::groupMemoSize();
    // Even an empty hint set changes the version, so the published index no longer matches. The
    // next label is decoded afresh and lands in the memo, which is why it grows although the title
    // is indexed.
    GroupDecor::setHints("facade-test", {});
    EXPECT_EQ(LI::lbl(0, "DE | Sport", false).code, "DE");
    EXPECT_GT(LI::groupMemoSize(), memo); // decoded with the new version, memoised
    EXPECT_EQ(LI::cardChip(1, std::string("DE | Action")), "");
    EXPECT_EQ(LI::displayName(test::channel("1", "DE: Kanal", std::string("DE | Sport")), true), "Kanal");
}

TEST_F(Facade, BadgesHidden) {
    // Puts a code on the first few titles only, so the share is exact: 1 of 20 is 5 percent and
    // hides the badges, 3 of 20 is 15 percent and shows them.
    auto titles = [](int coded, int total) {
        std::vector<std::string> t;
        for (int i = 0; i < total; ++i)
            t.push_back((i < coded ? "DE | " : "") + std::string("Genre ") + std::to_string(i));
        return t;
    };
    EXPECT_TRUE(LI::badgesHidden(1, titles(1, 20)));
    EXPECT_FALSE(LI::badgesHidden(1, titles(3, 20)));
    EXPECT_FALSE(LI::badgesHidden(1, {}));
    EXPECT_TRUE(LI::badgesHidden(0, titles(1, 20)));
}

TEST_F(Facade, CardChip) {
    // All twenty film groups carry a code, so film badges stay visible. The series section has one
    // of eight, 12.5 percent, and its chip comes back empty although the title has a code.
    Pairs films;
    for (int i = 0; i < 20; ++i)
        films.emplace_back("DE | G" + std::to_string(i), "DE | G" + std::to_string(i));
    publish({}, films,
            {{"DE | Crime", "DE | Crime"},
             {"Kids", "Kids"},
             {"Drama", "Drama"},
             {"Comedy", "Comedy"},
             {"Docs", "Docs"},
             {"Sci-Fi", "Sci-Fi"},
             {"War", "War"},
             {"Anime", "Anime"}});
    EXPECT_EQ(LI::cardChip(1, std::string("DE | G1")), "DE");
    EXPECT_EQ(LI::cardChip(1, std::string("not indexed")), "");
    EXPECT_EQ(LI::cardChip(1, std::string("")), "");
    EXPECT_EQ(LI::cardChip(1, std::nullopt), "");
    EXPECT_EQ(LI::cardChip(2, std::string("DE | Crime")), ""); // one coded of eight: badges hidden
}

TEST_F(Facade, ChannelNames) {
    // One channel is in the index and must return the values stored at row 0; the other is not,
    // and its names must be worked out on the spot by the same rules.
    const Channel known = test::channel("1", "DE: Das Erste HD", std::string("DE | Live"));
    publish({known});
    const Channel unknown = test::channel("2", "UK: BBC One HD", std::string("UK | Live"));
    EXPECT_EQ(LI::variantKey(unknown), ChannelVariant::key(unknown.name, unknown.grp));
    EXPECT_EQ(LI::variantKey(known), holder.current()->live()->variantKey()[0]);
    EXPECT_EQ(LI::cleanName(known), holder.current()->live()->cleanName()[0]);
    EXPECT_EQ(LI::normName(unknown), "uk: bbc one hd");
    EXPECT_EQ(LI::displayName(known, true), "Das Erste HD");
    EXPECT_EQ(LI::displayName(unknown, true), "BBC One HD");
    // With false the prefix is not stripped for display, and the clean name is returned instead.
    EXPECT_EQ(LI::displayName(unknown, false), LI::cleanName(unknown));
}

TEST_F(Facade, SortLive) {
    const std::vector<Channel> list = {
        test::channel("1", "b"), test::channel("2", "Adult A", std::string("XXX")), test::channel("3", "a"),
        test::channel("4", "C", std::nullopt, true), test::channel("5", "B")};
    publish(list);
    // The result is empty unless the list matches the index: one channel of five is refused, and
    // so is a list with an unknown channel.
    EXPECT_EQ(LI::sortLive({list[0]}, false, std::nullopt), std::nullopt);
    EXPECT_EQ(LI::sortLive({list[0], test::channel("9", "z")}, false, std::nullopt), std::nullopt);
    // Reads through the optional without a test, so it may be called only where a sorted list is
    // expected.
    auto ids = [](const std::optional<std::vector<Channel>>& v) {
        std::string s;
        for (const Channel& c : *v)
            s += c.id;
        return s;
    };
    // Names sort without regard to case, a, b, B, and the adult channels 2 and 4 go last, in name
    // order among themselves.
    EXPECT_EQ(ids(LI::sortLive(list, false, std::nullopt)), "31524");
    // Reversing turns the names round inside both blocks but leaves the adult block at the end.
    // Channels 1 and 5 have equal names and keep their list order both ways.
    EXPECT_EQ(ids(LI::sortLive(list, true, std::string("de"))), "15342");
}

TEST_F(Facade, SerialTellsIndexesApart) {
    publish({test::channel("1", "A")});
    const uint64_t first = LI::indexIdentity();
    // The same content published again still gets a new identity, so a cached result can be tied
    // to one index. 0 means that none is published.
    publish({test::channel("1", "A")});
    EXPECT_NE(LI::indexIdentity(), first);
    holder.clear();
    EXPECT_EQ(LI::indexIdentity(), 0u);
}

TEST_F(Facade, ConcurrentReadsWhileBuilding) {
    std::vector<Channel> channels;
    for (int i = 0; i < 3000; ++i)
        channels.push_back(test::channel(std::to_string(i), "DE: Kanal " + std::to_string(i),
                                         "DE | Gruppe " + std::to_string(i % 40)));
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            while (!stop) {
                // The readers start before the first load, so the checks hold whether a value
                // comes from an index or is decoded on the fly. Adding t spreads the threads over
                // different channels.
                const Channel& c = channels[static_cast<size_t>((reads + t) % 3000)];
                EXPECT_EQ(LI::variantKey(c), ChannelVariant::key(c.name, c.grp));
                EXPECT_EQ(LI::displayName(c, true), "Kanal " + c.id);
                EXPECT_EQ(LI::lbl(0, *c.grp, false).code, "DE");
                LI::adultGrp(c.grp);
                // The outcome is ignored; the call is there to read the index while it may be
                // replaced.
                LI::sortLive({channels[0], channels[1]}, false, std::nullopt);
                ++reads;
            }
        });
    for (int round = 0; round < 4; ++round) {
        auto copy = channels;
        // The extra channel has a new id each round, so each load brings a different list.
        copy.push_back(test::channel("extra" + std::to_string(round), "X"));
        holder.load(1, copy, {}, {}, {});
    }
    // Waits for the pending builds before the readers are told to stop, so that they overlap with
    // the building.
    holder.drain();
    stop = true;
    for (auto& r : readers)
        r.join();
    // The last list holds the 3000 channels plus its one extra.
    EXPECT_EQ(holder.current()->live()->count(), 3001u);
    EXPECT_GT(reads, 0);
}
