/*
 * Times the building of a list index as a whole and in parts, on one generated playlist that is
 * made on first use and then only read. The full, churned and reused cases differ in what they
 * start from: nothing, an index of a slightly different list, or a holder that already has the
 * index for the same input. Two more time the group table and the live layer separately, and the
 * reference runs only ICU text work over the same names. Inputs are prepared before each timed
 * loop, so that an iteration holds just the step under test.
 */
#include "bench/gen/Names.h"
#include "bench/gen/Rng.h"
#include "core/lists/groups/GroupIdentityParser.h"
#include "core/lists/index/ListIndex.h"
#include "core/lists/index/ListIndexHolder.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <vector>

namespace {

using namespace ondrel;
using Pairs = std::vector<ListIndex::Pair>;

// Channels carry their group title in themselves, while films and series are present only as
// category pairs, which is the form ListIndex::build takes them in.
struct Playlist {
    std::vector<Channel> channels;
    Pairs films;
    Pairs series;
};

// 100,000 live channels in 3,000 groups and 10,000 film plus 10,000 series categories, in the
// languages and shapes of the generator's name pools.
Playlist makePlaylist() {
    // The fixed seed gives every run the same playlist, so timings can be compared.
    bench::Rng rng(20261219);
    const auto langs = bench::languages();
    const std::vector<std::string> seps = {" | ", ": ", " ➾ ", " - ", " "};
    Playlist p;
    std::vector<std::string> groups;
    for (size_t g = 0; g < 3000; ++g) {
        const auto& l = langs[g % langs.size()];
        // The trailing number keeps all group titles distinct, even when the same separator and
        // name are drawn twice for a language.
        std::string title = std::string(l.code) + seps[rng.below(seps.size())] +
                            std::string(rng.pick(l.liveGroups)) + " " + std::to_string(g);
        groups.push_back(std::move(title));
    }
    p.channels.reserve(100000);
    for (size_t i = 0; i < 100000; ++i) {
        // Channels are dealt out round-robin, so neighbours lie in different groups. 100,000 over
        // 3,000 leaves 34 channels in each of the first 1,000 groups and 33 in the others. The
        // language follows the group, so a channel's name and its group title share one code.
        const size_t g = i % groups.size();
        const auto& l = langs[g % langs.size()];
        Channel c;
        c.id = std::to_string(i + 1);
        c.playlistId = 1;
        c.num = static_cast<int64_t>(i + 1);
        // Names may repeat, ids may not. Channel i = 3000 falls in group 0, gets the id "3001" and
        // carries the number 90, as 3000 % 97 is 90.
        c.name = std::string(l.code) + ": " + std::string(rng.pick(l.channels)) + " " +
                 std::to_string(i % 97) + std::string(rng.pick(bench::qualityTags()));
        c.grp = groups[g];
        c.streamUrl = "http://h/live/u/p/" + c.id + ".ts";
        p.channels.push_back(std::move(c));
    }
    for (size_t i = 0; i < 10000; ++i) {
        const auto& l = langs[i % langs.size()];
        std::string f =
            std::string(l.code) + " | " + std::string(rng.pick(l.filmGroups)) + " " + std::to_string(i);
        std::string s =
            std::string(l.code) + " - " + std::string(rng.pick(l.seriesGroups)) + " " + std::to_string(i);
        // Both halves of the pair hold the same text, so the category title also serves as its
        // key.
        p.films.emplace_back(f, f);
        p.series.emplace_back(s, s);
    }
    return p;
}

const Playlist& playlist() {
    static const Playlist p = [] {
        Playlist v = makePlaylist();
        // The 3000 in this text is written out by hand and has to follow the group count in
        // makePlaylist.
        std::printf(
            "playlist: %zu live channels in 3000 groups, %zu film and %zu series categories, generated\n",
            v.channels.size(), v.films.size(), v.series.size());
        return v;
    }();
    return p;
}

// Gives one entry per channel in channel order, repeats included, so the group table receives
// 100,000 titles of which 3,000 differ.
std::vector<std::optional<std::string>> liveTitles(const Playlist& p) {
    std::vector<std::optional<std::string>> t;
    t.reserve(p.channels.size());
    for (const Channel& c : p.channels)
        t.push_back(c.grp);
    return t;
}

// The build is handed the list as the program hands it the list it read: shared, not copied.
void BM_ListIndexFullBuild(benchmark::State& state) {
    const Playlist& p = playlist();
    const ChannelList list(p.channels);
    for (auto _ : state)
        benchmark::DoNotOptimize(ListIndex::build(1, list, p.films, p.series, {}, 1));
}
BENCHMARK(BM_ListIndexFullBuild)->Unit(benchmark::kMillisecond);

// A rebuild after 1 % of the channels were renamed, from the list's last index: only what
// changed is decoded again.
void BM_ListIndexChurnedBuild(benchmark::State& state) {
    const Playlist& p = playlist();
    // Every iteration builds against this same index, so changes do not pile up and each pass does
    // equal work. The build gets only a raw pointer, so this owner has to live through the loop.
    const ListIndex::Ptr before = ListIndex::build(1, ChannelList(p.channels), p.films, p.series, {}, 1);
    std::vector<Channel> churned = p.channels;
    // Renames 1,000 channels. Since 100 divides 3,000, they all fall in the 30 groups whose number
    // is a multiple of 100; ids and group titles stay as they were.
    for (size_t i = 0; i < churned.size(); i += 100)
        churned[i].name += " (neu)";
    const ChannelList list(std::move(churned));
    for (auto _ : state)
        benchmark::DoNotOptimize(ListIndex::build(1, list, p.films, p.series, {}, 2, before.get()));
}
BENCHMARK(BM_ListIndexChurnedBuild)->Unit(benchmark::kMillisecond);

// Everything before the live layer: the live group evidence and the group table.
void BM_ListIndexGroupDecoding(benchmark::State& state) {
    const Playlist& p = playlist();
    const auto titles = liveTitles(p);
    for (auto _ : state) {
        // The evidence is gathered inside the loop and counts towards the time, while the title
        // list was made outside it.
        const auto evidence = GroupIdentityParser::evidence(
            p.channels.size(), [&](size_t i) { return p.channels[i].grp; },
            [&](size_t i) { return p.channels[i].name; }, ListIndex::liveEvidence(p.channels));
        benchmark::DoNotOptimize(GroupTable::build(titles, p.films, p.series, evidence));
    }
}
BENCHMARK(BM_ListIndexGroupDecoding)->Unit(benchmark::kMillisecond);

void BM_ListIndexLiveLayer(benchmark::State& state) {
    const Playlist& p = playlist();
    // The table is built once, with empty evidence, so the loop times the live layer alone. Each
    // layer is a temporary, so its release is timed too.
    const auto groups = GroupTable::build(liveTitles(p), p.films, p.series, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(std::make_shared<LiveLayer>(p.channels, *groups, ChannelAliases{}));
}
BENCHMARK(BM_ListIndexLiveLayer)->Unit(benchmark::kMillisecond);

// Unchanged inputs: one signature pass, answered by the current index.
void BM_ListIndexReusedBuild(benchmark::State& state) {
    const Playlist& p = playlist();
    auto holder = ListIndexHolder::create();
    // Has to come before the loop: it gives the holder the index that the load calls are expected
    // to answer from.
    holder->buildNow(1, p.channels, p.films, p.series, {});
    // An empty answer means the input was not recognized as unchanged, and the run is then
    // reported as an error instead of a timing.
    for (auto _ : state)
        if (!holder->load(1, p.channels, p.films, p.series, {})) state.SkipWithError("rebuilt");
}
BENCHMARK(BM_ListIndexReusedBuild)->Unit(benchmark::kMillisecond);

// The floor: ICU canonical decomposition and lower-casing alone over the same names.
void BM_ListIndexFullBuild_Reference(benchmark::State& state) {
    const Playlist& p = playlist();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    // Pointers into the shared playlist avoid copying: 200,000 names and groups of channels plus
    // 20,000 category titles.
    std::vector<const std::string*> names;
    for (const Channel& c : p.channels) {
        names.push_back(&c.name);
        // The dereference relies on makePlaylist giving every channel a group.
        names.push_back(&*c.grp);
    }
    for (const auto* pairs : {&p.films, &p.series})
        for (const auto& pr : *pairs)
            names.push_back(&pr.second);
    for (auto _ : state) {
        size_t total = 0;
        for (const std::string* n : names) {
            // ICU calls do nothing once their status holds a failure, so each name starts with a
            // fresh one.
            UErrorCode st = U_ZERO_ERROR;
            icu::UnicodeString u = nfd->normalize(icu::UnicodeString::fromUTF8(*n), st);
            u.toLower();
            std::string out;
            u.toUTF8String(out);
            total += out.size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ListIndexFullBuild_Reference)->Unit(benchmark::kMillisecond);

} // namespace
