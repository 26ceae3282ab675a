/*
 * Checks the two promises a ListIndex makes: its signature changes exactly when a relevant input
 * does, and its build gives the same result with or without a previous index to draw on. The
 * signature tests go from the raw hash up to whole channel lists, comparing hashes of inputs that
 * differ in one chosen way. The build tests check sections, lookup and the live layer, then
 * rebuild from an earlier index and compare with a build from scratch. The learned hints are
 * shared state that feeds the signature, so the tests that call setHints take their baseline
 * first.
 */
#include "core/lists/index/ListIndex.h"

#include "core/lists/groups/GroupDecor.h"
#include "core/lists/index/ListIndexSignature.h"
#include "tests/support/ChannelBuilder.h"
#include "tests/support/SameListIndex.h"

#include <functional>
#include <gtest/gtest.h>

using namespace ondrel;

namespace {

using Pairs = std::vector<ListIndex::Pair>;

} // namespace

// The two key words are the bytes 00..07 and 08..0f read as little-endian numbers, which is why
// their hex digits look reversed.
TEST(ListIndex, SipHashVector) {
    // The published SipHash-2-4 vector: key 00..0f, message 00..0e.
    ListIndexSignature h(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL);
    unsigned char msg[15];
    for (unsigned char i = 0; i < 15; ++i)
        msg[i] = i;
    // Seven bytes leave the first 8-byte word one short. The next call completes it with its first
    // byte and leaves seven more for the final block, so both carrying over and the tail are
    // exercised.
    h.addRaw(msg, 7);
    h.addRaw(msg + 7, 8); // fed in two pieces across a word boundary
    // The value is held as a signed integer and this one has its top bit set, so the cast compares
    // the bit pattern instead of a negative number.
    EXPECT_EQ(static_cast<uint64_t>(h.value()), 0xa129ca6149be45e5ULL);
}

TEST(ListIndex, SignatureFollowsOnlyTheListedInputs) {
    const std::vector<Channel> base = {test::channel("1", "Das Erste", std::string("DE")),
                                       test::channel("2", "ZDF")};
    const Pairs films = {{"Action", "Action"}};
    const int64_t sig = ListIndex::signature(base, films, {});
    EXPECT_EQ(ListIndex::signature(base, films, {}), sig);

    // Each case starts from a fresh copy of base and alters the first channel only, so a differing
    // signature can come from that one change alone.
    auto with = [&](auto change) {
        std::vector<Channel> c = base;
        change(c[0]);
        return ListIndex::signature(c, films, {});
    };
    struct Case {
        const char* what;
        int64_t sig;
        bool same;
    };
    const Case cases[] = {
        {"logo", with([](Channel& c) { c.logo = "http://logo"; }), true},
        {"number", with([](Channel& c) { c.num = 99; }), true},
        {"stream", with([](Channel& c) { c.streamUrl = "http://x"; }), true},
        {"adult", with([](Channel& c) { c.adult = true; }), true},
        {"name", with([](Channel& c) { c.name = "Das Zweite"; }), false},
        {"id", with([](Channel& c) { c.id = "9"; }), false},
        {"group gone", with([](Channel& c) { c.grp.reset(); }), false},
        {"group empty", with([](Channel& c) { c.grp = ""; }), false},
        {"canonically equal name", with([](Channel& c) { c.name = "Das Erste"; }), true},
        {"fields shifted", with([](Channel& c) {
             // Joined without boundaries, id and name would read "1Das Erste" both before and
             // after this change. The signature must therefore mark where each field ends.
             c.id = "1Das";
             c.name = " Erste";
         }),
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.sig == sig, c.same) << c.what;
    // Decomposed and composed forms are one text.
    EXPECT_EQ(ListIndex::signature({test::channel("1", "Caf\xC3\xA9")}, {}, {}),
              ListIndex::signature({test::channel("1", "Cafe\xCC\x81")}, {}, {}));
    EXPECT_NE(ListIndex::signature(base, {}, films), sig); // films and series are apart
    // The same pair in both lists must not count as if it stood in films alone.
    EXPECT_NE(ListIndex::signature(base, films, films), sig);
}

// Even an empty set of hints has to change the signature, since it is the version that is hashed
// and not the content. Comparing before with after keeps the test independent of hints set by
// earlier tests.
TEST(ListIndex, SignatureFollowsTheHintsVersion) {
    const std::vector<Channel> c = {test::channel("1", "A", std::string("G"))};
    const int64_t before = ListIndex::signature(c, {}, {});
    GroupDecor::setHints("signature-test", {});
    EXPECT_NE(ListIndex::signature(c, {}, {}), before);
}

// The shared empty index uses -1 for the playlist and the hints version, and a serial of 0, so its
// playlist id cannot be mistaken for the ids used by the builds here.
TEST(ListIndex, Empty) {
    const auto& e = ListIndex::empty();
    EXPECT_EQ(e->playlistId(), -1);
    EXPECT_EQ(e->generation(), 0);
    EXPECT_EQ(e->signature(), 0);
    EXPECT_EQ(e->serial(), 0u);
    EXPECT_FALSE(e->live());
    EXPECT_EQ(e->groups().count(), 0u);
    EXPECT_EQ(e->groups().hintsVersion(), -1);
}

TEST(ListIndex, BuildFillsSectionsAndLayer) {
    const std::vector<Channel> channels = {
        test::channel("1", "A1", std::string("A")), test::channel("2", "X"),
        test::channel("3", "B1", std::string("B")), test::channel("4", "A2", std::string("A")),
        test::channel("5", "C1", std::string("C"))};
    // The film pair is repeated on purpose, to tell the ordered list of a section apart from its
    // lookup by title.
    auto index = ListIndex::build(7, channels, {{"Action", "Action"}, {"Action", "Action"}},
                                  {{"Drama", "Drama"}}, {}, 42);
    EXPECT_EQ(index->playlistId(), 7);
    EXPECT_EQ(index->generation(), 42);
    EXPECT_EQ(index->signature(), ListIndex::signature(channels, {{"Action", "Action"}, {"Action", "Action"}},
                                                       {{"Drama", "Drama"}}));
    ASSERT_EQ(index->groups(0).size(), 3u);
    EXPECT_EQ(index->groups(0)[0]->raw, "A");
    EXPECT_EQ(index->groups(0)[1]->raw, "B");
    // Order counts distinct groups by first appearance, not channels: A comes from channel 1, B
    // from 3 and C from 5, giving 0, 1 and 2. The ungrouped channel 2 and the second A in channel
    // 4 add nothing.
    EXPECT_EQ(index->groups(0)[2]->order, 2);
    EXPECT_EQ(index->groups(1).size(), 2u); // repeats stay in the ordered list
    ASSERT_TRUE(index->group(2, std::string("Drama")));
    // Lookup is bound to its section: "Drama" exists among the series, so asking for it among the
    // films must find nothing.
    EXPECT_FALSE(index->group(1, std::string("Drama")));
    ASSERT_TRUE(index->live());
    EXPECT_EQ(index->live()->count(), 5u);
    // Playlist and generation are equal here, so only the serial tells the two builds apart.
    EXPECT_NE(index->serial(), ListIndex::build(7, channels, {}, {}, {}, 42)->serial());
}

// Without channels there is no live layer at all, so callers must test live() before using it; the
// film and series sections are still filled.
TEST(ListIndex, NoChannelsNoLayer) {
    auto index = ListIndex::build(1, {}, {{"Action", "Action"}}, {{"Drama", "Drama"}}, {}, 1);
    EXPECT_FALSE(index->live());
    EXPECT_EQ(index->groups(1).size(), 1u);
    EXPECT_EQ(index->groups(2).size(), 1u);
}

// AR counts only as a word of its own, at the start or the end of a title, so "ARGENTINA" is left
// out. The result is a set of group titles: the two channels in "AR | News" give one entry, and
// the channel without a group gives none.
TEST(ListIndex, ArabicTokenGroups) {
    const auto ar = ListIndex::liveEvidence(
        {test::channel("1", "a", std::string("AR | News")), test::channel("2", "b", std::string("ARGENTINA")),
         test::channel("3", "c", std::string("AR | News")), test::channel("4", "d"),
         test::channel("5", "e", std::string("Sport AR"))});
    EXPECT_EQ(ar, (std::unordered_set<std::string>{"AR | News", "Sport AR"}));
}

TEST(ListIndex, LongInputsHashAsOneStream) {
    // Long channel lists are put into canonical form in slices; the result must not depend on
    // where the slices fall.
    std::vector<Channel> a;
    for (int i = 0; i < 50000; ++i)
        a.push_back(test::channel(std::to_string(i), "Caf\xC3\xA9 " + std::to_string(i),
                                  i % 2 ? std::optional<std::string>("G") : std::nullopt));
    std::vector<Channel> b = a;
    b[33333].name = "Cafe\xCC\x81 33333"; // decomposed, in another slice than the first
    EXPECT_EQ(ListIndex::signature(a, {}, {}), ListIndex::signature(b, {}, {}));
    b[33333].name = "Cafe 33333";
    EXPECT_NE(ListIndex::signature(a, {}, {}), ListIndex::signature(b, {}, {}));
    // Moving a field across a slice border changes the stream.
    std::vector<Channel> c = a;
    // These neighbours differ in id, name and group: 24999 is odd and has "G", 25000 is even and
    // has none. The same channels in another order must hash differently.
    std::swap(c[24999], c[25000]);
    EXPECT_NE(ListIndex::signature(a, {}, {}), ListIndex::signature(c, {}, {}));
}

TEST(ListIndex, SlicedSignatureEqualsOneSequentialStream) {
    // The same bytes fed one by one into one stream, in the documented order.
    std::vector<Channel> channels;
    // The moduli mix the text shapes: every seventh name is plain ASCII among decomposed ones, and
    // every third channel has no group. The uneven count of 45001 avoids a round total.
    for (int i = 0; i < 45001; ++i)
        channels.push_back(test::channel(
            std::to_string(i), i % 7 ? "Cafe\xCC\x81 " + std::to_string(i) : "ZDF",
            i % 3 ? std::optional<std::string>("DE | Gr\xC3\xBC\xC3\x9F" + std::to_string(i % 50))
                  : std::nullopt));
    const Pairs films = {{"1", "Action"}, {"2", "A\xCC\x8A"}};
    const Pairs series = {{"3", "Drama"}};
    ListIndexSignature h;
    // The counts come before the items, so the end of one list cannot be read as the start of the
    // next. A pair moved from films to series turns the counts 1, 0 into 0, 1.
    h.addInt(static_cast<int64_t>(channels.size()));
    for (const Channel& c : channels) {
        h.addText(c.id);
        h.addText(c.name);
        // The presence byte separates a channel without a group from one whose group is the empty
        // string.
        h.addByte(c.grp ? 1 : 0);
        if (c.grp) h.addText(*c.grp);
    }
    for (const Pairs* pairs : {&films, &series}) {
        h.addInt(static_cast<int64_t>(pairs->size()));
        for (const auto& p : *pairs) {
            h.addText(p.first);
            h.addText(p.second);
        }
    }
    // The hints version closes the stream. It has to be read while the hints are the same as for
    // the signature call below, or the two values would differ.
    h.addInt(GroupDecor::hintsVersion());
    EXPECT_EQ(ListIndex::signature(channels, films, series), h.value());
}

namespace {

struct Inputs {
    std::vector<Channel> channels;
    Pairs films;
    Pairs series;
    ChannelAliases aliases;
};

// The cases below address channels by position, so the layout matters: 0-2 are "DE Sport", 3-5
// "News", 6-8 "Music", 9-11 "Kids", 12-14 "AR | Kids", and 15 has no group. "Kids" is also a film
// title, so a mix-up between sections would show.
Inputs baseInputs() {
    Inputs in;
    for (const char* g : {"DE Sport", "News", "Music", "Kids", "AR | Kids"})
        for (int i = 0; i < 3; ++i)
            in.channels.push_back(test::channel(std::string(g) + std::to_string(i),
                                                std::string("DE: ") + g + " " + std::to_string(i),
                                                std::string(g)));
    in.channels.push_back(test::channel("plain", "ZDF HD"));
    in.films = {{"EN - Action", "EN - Action"}, {"Kids", "Kids"}};
    in.series = {{"TR | Dizi", "TR | Dizi"}};
    return in;
}

// A null previous asks for a full build. The pointer is not owning, so the caller keeps the
// earlier index alive during the call. Playlist and generation are fixed, leaving the inputs as
// the only difference between builds.
ListIndex::Ptr buildOf(const Inputs& in, const ListIndex* previous = nullptr) {
    return ListIndex::build(3, in.channels, in.films, in.series, in.aliases, 2, previous);
}

} // namespace

// A build from the list's last index takes from it what did not change and still gives what a
// build from scratch gives, whatever changed in between.
TEST(ListIndex, BuildFromThePreviousIndexEqualsAFullBuild) {
    // Each change edits a copy of the base inputs in place, and its label names the failing case
    // in the trace.
    struct Case {
        const char* what;
        std::function<void(Inputs&)> change;
    };
    const Case cases[] = {
        {"nothing", [](Inputs&) {}},
        {"a channel renamed", [](Inputs& in) { in.channels[1].name = "FR: Sport"; }},
        {"a channel moved to another group", [](Inputs& in) { in.channels[4].grp = "Music"; }},
        {"a channel loses its group", [](Inputs& in) { in.channels[7].grp.reset(); }},
        {"the groups' order", [](Inputs& in) { std::swap(in.channels[0], in.channels[6]); }},
        {"a channel gone and one new",
         [](Inputs& in) {
             // Removing channel 2 moves every later channel up one place, and the push brings the
             // total back to 16. Reuse that went by position or by count alone would pick the
             // wrong rows.
             in.channels.erase(in.channels.begin() + 2);
             in.channels.push_back(test::channel("new", "AR: MBC 1", std::string("AR | Kids")));
         }},
        {"a section learns a code convention",
         [](Inputs& in) {
             // With "DE Sport" this makes seven live titles of the same form, while the earlier
             // channels stay untouched. It covers groups whose result may depend on their
             // neighbours and not only on their own title.
             for (const char* g : {"FR Sport", "IT Sport", "ES Sport", "PL Sport", "NL Sport", "TR Sport"})
                 in.channels.push_back(test::channel(g, g, std::string(g)));
         }},
        {"a film category gone and one new first",
         [](Inputs& in) {
             // "Kids" stays second while the title before it is replaced, so one film group is
             // unchanged beside a new one.
             in.films = {{"DE - Drama", "DE - Drama"}, {"Kids", "Kids"}};
         }},
        {"the aliases",
         [](Inputs& in) {
             in.aliases = ChannelAliases::parse(
                 R"({"girdiler":[{"a":{"key":"DE: News 1"},"b":{"key":"ARD"},"kapsam":["arama"]}]})");
             // Guards against an entry that fails to parse, which would silently turn this case
             // into "nothing". ASSERT_EQ leaves only this lambda, so the comparison in the loop
             // still runs.
             ASSERT_EQ(in.aliases.count(), 1u);
         }},
    };
    const Inputs base = baseInputs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so no case works from an index that another one has changed or
        // used.
        const ListIndex::Ptr before = buildOf(base);
        Inputs after = base;
        c.change(after);
        test::expectSameIndex(*buildOf(after, before.get()), *buildOf(after));
    }
    // The learned hints change what every group decodes to: nothing is taken from an index of
    // older hints.
    const ListIndex::Ptr before = buildOf(base);
    // The earlier index must be built before this call. The channels and pairs are then identical
    // in both builds, and only the hints differ.
    GroupDecor::setHints("rebuild-test", {{GroupDecor::key("News"), "DE"}});
    test::expectSameIndex(*buildOf(base, before.get()), *buildOf(base));
    // Empties the hints again so that the one for "News" does not reach tests that run later in
    // the same process.
    GroupDecor::setHints("rebuild-test", {});
}

TEST(ListIndex, BuildFromThePreviousIndexSharesItsUnchangedGroups) {
    const Inputs base = baseInputs();
    const ListIndex::Ptr before = buildOf(base);
    Inputs after = base;
    // Only the name of one "DE Sport" channel changes; its id, group and position stay. "Music"
    // and the film "Kids" therefore have the same inputs in both builds, and channel 1 can be
    // compared at the same index.
    after.channels[0].name = "DE: Sport neu";
    const ListIndex::Ptr rebuilt = buildOf(after, before.get());
    EXPECT_EQ(rebuilt->group(Section::live, std::string("Music")),
              before->group(Section::live, std::string("Music")));
    EXPECT_EQ(rebuilt->group(Section::film, std::string("Kids")),
              before->group(Section::film, std::string("Kids")));
    EXPECT_EQ(rebuilt->live()->cleanName()[1], before->live()->cleanName()[1]);
}
