/*
 * Feeds a fixed, repeatable input set through one full ListIndex build and compares everything
 * readable from the result with a stored golden text. Titles read from a fixture become channel
 * groups, film pairs and series pairs, while a seeded generator picks names and groups. The
 * finished index is then written out section by section, followed by the live layer and one rank
 * list. Because the generator carries state from draw to draw, the number and order of draws are
 * part of the expected output.
 */
#include "core/lists/index/ListIndex.h"
#include "tests/support/GoldenText.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ondrel;

namespace {

// Takes the text before the first tab of each line. A line without a tab is kept whole, because
// find then returns npos and substr runs to the end. A file that cannot be opened simply gives an
// empty list, which the caller has to check.
std::vector<std::string> corpusTitles() {
    std::ifstream in(std::string(ONDREL_FIXTURES) + "/group-titles.tsv");
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        out.push_back(line.substr(0, line.find('\t')));
    }
    return out;
}

// A linear congruential generator that relies on unsigned 64-bit wraparound, so it gives the same
// sequence on every platform. The low bits of such a generator repeat quickly, so the shift drops
// 33 of them before the modulo. n must not be zero.
struct Rng {
    uint64_t s;
    size_t below(size_t n) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<size_t>((s >> 33) % n);
    }
};

void addGroup(test::GoldenText& out, const GroupInfo& g, size_t index) {
    out.record("group", index).field("section", g.section).field("id", g.id).field("raw", g.raw);
    out.field("order", g.order).field("clean", g.clean).field("cleanGroup", g.cleanGroup);
    for (const Claim& c : g.identity.claims)
        out.field("claim", c.text());
    out.field("multi", g.identity.multi).field("platform", g.identity.platform);
    out.field("badge", g.identity.badge)
        .field("pair", g.identity.pair)
        .field("equalPair", g.identity.equalPair);
    for (const std::string& r : g.identity.rules)
        out.field("rule", r);
    out.field("code", g.lbl.code).field("text", g.lbl.text).field("category", g.lbl.category);
    out.field("hideCode", g.lbl.hideCode)
        .field("prefix", g.prefix)
        .field("chip", g.chip)
        .field("adult", g.adult);
}

} // namespace

// A generated build over every title shape of the golden corpus, held against golden text (labels,
// identities, the group table and the live layer's keys), so faster code must give the very
// same output.
TEST(ListIndexDigest, GeneratedBuildOutputIsUnchanged) {
    const std::vector<std::string> titles = corpusTitles();
    // Stops here if the fixture was missing or cut short; with no titles, rng.below(0) below would
    // divide by zero.
    ASSERT_GT(titles.size(), 500u);
    const std::vector<std::string> names = {"DE: Das Erste HD",  "ZDF FHD",
                                            "|TR| TRT 1 4K",     "AR: MBC 1 ᴴᴰ",
                                            "FR - TF1 (Backup)", "Ｎｅｔｆｌｉｘ ＵＫ",
                                            "UK: BBC One +1",    "RU: Первый канал HD",
                                            "Cafe\xCC\x81 TV",   "PL: TVP 1 HEVC",
                                            "XXX: Adult 1",      "beIN Sports 2 SD",
                                            "ES | La 1 UHD",     "IT: Rai 1 [Geo]",
                                            "Ünal TV ◉",         "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA ARD"};
    Rng rng{20261219};
    std::vector<Channel> channels;
    for (size_t i = 0; i < 3000; ++i) {
        Channel c;
        c.id = std::to_string(i + 1);
        c.playlistId = 1;
        c.num = static_cast<int64_t>(i + 1);
        c.name = names[rng.below(names.size())] + " " + std::to_string(i % 13);
        // Channels 0, 29, 58 and so on keep no group, which covers ungrouped rows. The short
        // circuit also skips their title draw, so changing 29 shifts every later pick.
        if (i % 29 != 0) c.grp = titles[rng.below(titles.size())];
        channels.push_back(std::move(c));
    }
    std::vector<ListIndex::Pair> films, series;
    for (size_t i = 0; i < titles.size(); ++i)
        (i % 2 ? films : series).emplace_back(std::to_string(i), titles[i]);

    const auto index = ListIndex::build(1, channels, films, series, {}, 1);
    test::GoldenText out;
    for (int s = 0; s < 3; ++s) {
        out.record("section", static_cast<size_t>(s))
            .field("badgesHidden", index->groups().badgesHidden()[static_cast<size_t>(s)]);
        // Restarts in each section, so group records are numbered from 0 under their own section
        // record.
        size_t n = 0;
        for (const auto& g : index->groups(s))
            addGroup(out, *g, n++);
    }
    ASSERT_TRUE(index->live());
    const LiveLayer& live = *index->live();
    for (size_t i = 0; i < live.count(); ++i) {
        out.record("live", i).field("name", live.names()[i]).field("grp", live.grps()[i]);
        out.field("cleanName", live.cleanName()[i]).field("tvName", live.tvName()[i]);
        out.field("normName", live.normName()[i]).field("variantKey", live.variantKey()[i]);
        // An absent family stays distinct from an empty one; a present view is copied into a
        // string for the field call.
        const std::optional<std::string_view> family = live.family()[i];
        out.field("family", family ? std::optional<std::string>(*family) : std::nullopt)
            .field("pos", static_cast<int64_t>(live.posOf(live.list()[i])));
    }
    out.record("azRank", 0);
    for (int32_t r : *live.azRank(std::string("de")))
        out.field("rank", static_cast<int64_t>(r));
    EXPECT_TRUE(test::matchesGoldenFile(out, "list-index-build"));
}
