#include "lists/index/ListIndex.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ondrel;

namespace {

// FNV-1a over a field stream; each field ends in a byte no text holds.
class Digest {
public:
    void text(std::string_view s) {
        for (unsigned char c : s)
            byte(c);
        byte(0xFF);
    }
    void opt(const std::optional<std::string>& s) {
        if (s)
            text(*s);
        else
            byte(0xFE);
    }
    void num(int64_t v) { text(std::to_string(v)); }
    uint64_t value() const { return h_; }

private:
    void byte(unsigned char c) {
        h_ ^= c;
        h_ *= 0x100000001b3ULL;
    }
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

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

struct Rng {
    uint64_t s;
    size_t below(size_t n) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<size_t>((s >> 33) % n);
    }
};

void addGroup(Digest& d, const GroupInfo& g) {
    d.num(g.section);
    d.text(g.id);
    d.text(g.raw);
    d.num(g.order);
    d.text(g.clean);
    d.text(g.cleanGroup);
    for (const Claim& c : g.identity.claims)
        d.text(c.text());
    d.num(g.identity.multi);
    d.opt(g.identity.platform);
    d.opt(g.identity.badge);
    d.opt(g.identity.pair);
    d.num(g.identity.equalPair);
    for (const std::string& r : g.identity.rules)
        d.text(r);
    d.opt(g.lbl.code);
    d.text(g.lbl.text);
    d.num(g.lbl.category);
    d.num(g.lbl.hideCode);
    d.opt(g.prefix);
    d.text(g.chip);
    d.num(g.adult);
}

} // namespace

// A generated build over every title shape of the golden corpus, digested whole (labels,
// identities, the group table and the live layer's keys), so faster code must give the very
// same output.
TEST(ListIndexDigest, GeneratedBuildOutputIsUnchanged) {
    const std::vector<std::string> titles = corpusTitles();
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
        if (i % 29 != 0) c.grp = titles[rng.below(titles.size())];
        channels.push_back(std::move(c));
    }
    std::vector<ListIndex::Pair> films, series;
    for (size_t i = 0; i < titles.size(); ++i)
        (i % 2 ? films : series).emplace_back(std::to_string(i), titles[i]);

    const auto index = ListIndex::build(1, channels, films, series, {}, 1);
    Digest d;
    for (int s = 0; s < 3; ++s) {
        d.num(index->groups().badgesHidden()[static_cast<size_t>(s)]);
        for (const auto& g : index->groups(s))
            addGroup(d, *g);
    }
    ASSERT_TRUE(index->live());
    const LiveLayer& live = *index->live();
    for (size_t i = 0; i < live.count(); ++i) {
        d.text(live.names()[i]);
        d.opt(live.grps()[i]);
        d.text(live.cleanName()[i]);
        d.text(live.tvName()[i]);
        d.text(live.normName()[i]);
        d.text(live.variantKey()[i]);
        d.opt(live.family()[i]);
        d.num(live.posOf(live.list()[i]));
    }
    for (int32_t r : *live.azRank(std::string("de")))
        d.num(r);
    EXPECT_EQ(d.value(), 0x4013ce26f1b47b5fULL);
}
