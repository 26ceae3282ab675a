/*
 * Times list building and sorting over one synthetic playlist that is generated on first use and
 * then shared, unchanged, by the benchmarks. The LiveRules benchmarks wrap pointers to that
 * playlist in an Inputs value before their loop starts, so neither generation nor setup is timed.
 * The warm ones also share a single memo filled beforehand, while the cold one makes a new memo
 * per iteration. The two reference benchmarks do comparable work by hand on the same channels,
 * which makes their times directly comparable.
 */
#include "bench/gen/Names.h"
#include "bench/gen/Rng.h"
#include "core/lists/index/LI.h"
#include "core/model/LiveRules.h"
#include "core/model/LiveSort.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unordered_set>

// The live column of a large playlist: the channel list of all channels and of one large group
// and the group rows, beside a plain filtered copy of the same channels; the a-z sort beside
// ICU sort keys of the raw names and a stable sort.
namespace ondrel {
namespace {

constexpr int kChannels = 100'000;
constexpr int kGroups = 3'000;
// Hidden ids are spaced kChannels / kHidden apart, here 100.
constexpr int kHidden = 1'000;

// Owns the data that LiveRules::Inputs points into, so it must outlive each Inputs value made from
// it. hiddenGroups and favChannels are never filled: no group is hidden and no favourite list has
// channels.
struct Playlist {
    std::vector<Channel> channels;
    std::vector<std::string> groups;
    std::set<std::string> hiddenChannels;
    std::set<std::string> hiddenGroups;
    std::vector<FavList> favLists{FavList{.id = 1, .playlistId = 1, .isDefault = true}};
    std::map<int64_t, std::vector<Channel>> favChannels;
    GroupCountry::Index countryIndex;
    std::string largeGroup;
};

// The fixed seed gives the same playlist on each run, so timings of different runs compare. The
// static local is built on the first call and lives until the process ends, which keeps pointers
// into it valid during the benchmarks.
const Playlist& playlist() {
    static const Playlist p = [] {
        Playlist p;
        bench::Rng rng(20261219);
        const auto langs = bench::languages();
        for (int g = 0; g < kGroups; ++g) {
            // Languages repeat in turn by group number; the channel loop below uses the same
            // formula, so a channel's name carries the language code of its group.
            const auto& l = langs[static_cast<size_t>(g) % langs.size()];
            p.groups.push_back(std::string(l.code) + " | " + std::string(rng.pick(l.liveGroups)) + " " +
                               std::to_string(g));
        }
        // One group of 5,000 channels, the rest spread evenly; channels of a group follow one another.
        p.largeGroup = p.groups[7];
        int id = 0;
        for (int g = 0; g < kGroups && id < kChannels; ++g) {
            // Integer division leaves a remainder: 95,000 / 2,999 is 31, and groups 0 and 1 get
            // one more. Together with the 5,000 of group 7 that makes 97,971 channels, short of
            // kChannels.
            const int size = g == 7 ? 5'000 : (kChannels - 5'000) / (kGroups - 1) + (g < 2 ? 1 : 0);
            const auto& l = langs[static_cast<size_t>(g) % langs.size()];
            for (int k = 0; k < size && id < kChannels; ++k, ++id) {
                p.channels.push_back(
                    Channel{.id = "1:live:" + std::to_string(id),
                            .playlistId = 1,
                            .num = id + 1,
                            .name = std::string(l.code) + ": " + std::string(rng.pick(l.channels)) + " " +
                                    std::to_string(id % 97) + std::string(rng.pick(bench::qualityTags())),
                            .grp = p.groups[static_cast<size_t>(g)],
                            .logo = "http://bench/logo/" + std::to_string(id) + ".png",
                            .streamUrl = "http://bench:8080/live/user/pass/" + std::to_string(id) + ".ts",
                            .epgChannelId = "ch" + std::to_string(id) + ".bench",
                            .catOrder = g});
            }
        }
        // Fills the remaining 2,029 places with copies of the last channel, so they all land in
        // the last group. Only the id changes, taken from the position to stay unique; name and
        // number repeat, which gives the sorts a long run of equal names.
        while (p.channels.size() < static_cast<size_t>(kChannels)) {
            Channel c = p.channels.back();
            c.id = "1:live:" + std::to_string(p.channels.size());
            p.channels.push_back(c);
        }
        // Hides ids 3, 103, 203 and so on up to 99,903, spread over the whole list. All of them
        // exist, so exactly 1,000 channels drop out.
        for (int h = 0; h < kHidden; ++h)
            p.hiddenChannels.insert("1:live:" + std::to_string(h * (kChannels / kHidden) + 3));
        return p;
    }();
    return p;
}

// An empty group asks for the whole list, a name for that group alone. The result borrows from the
// static playlist and owns only small values such as the group name, so making one copies no
// channels.
LiveRules::Inputs inputs(std::optional<std::string> group) {
    const Playlist& p = playlist();
    return LiveRules::Inputs{.channels = &p.channels,
                             .groups = &p.groups,
                             .group = std::move(group),
                             .hiddenGroups = &p.hiddenGroups,
                             .hiddenChannels = &p.hiddenChannels,
                             .adultHide = false,
                             .liveSort = VodSort::standard,
                             .lang = "de",
                             .favLists = &p.favLists,
                             .multiFavLists = false,
                             .favChannels = &p.favChannels,
                             .countryIndex = &p.countryIndex,
                             .countryOn = false,
                             .countrySel = GroupCountry::all,
                             .savedOrder = {},
                             .adultGrp = [](const std::optional<std::string>& g) { return LI::adultGrp(g); }};
}

// The model keeps its memo of adult verdicts between reads; the first read fills it.
LiveRules::AdultMemo& warmMemo() {
    static LiveRules::AdultMemo memo;
    // The static initializer runs once, so later callers get the filled memo without repeating the
    // work. Both kinds of read are made here because both are benchmarked with this memo.
    static const bool filled = [] {
        (void)LiveRules::visible(inputs(std::nullopt), memo);
        (void)LiveRules::shownGroups(inputs(std::nullopt), memo);
        return true;
    }();
    (void)filled;
    return memo;
}

void BM_LiveVisible_AllChannels(benchmark::State& state) {
    LiveRules::AdultMemo& memo = warmMemo();
    const LiveRules::Inputs in = inputs(std::nullopt);
    for (auto _ : state) {
        // The result vector is created and freed inside the loop, so its allocation and release
        // count towards the time.
        std::vector<const Channel*> rows = LiveRules::visible(in, memo);
        benchmark::DoNotOptimize(rows.data());
        state.counters["rows"] = static_cast<double>(rows.size());
    }
}
BENCHMARK(BM_LiveVisible_AllChannels)->Unit(benchmark::kMillisecond);

void BM_LiveVisible_LargeGroup(benchmark::State& state) {
    LiveRules::AdultMemo& memo = warmMemo();
    // The group name is copied into the inputs here, outside the timed loop.
    const LiveRules::Inputs in = inputs(playlist().largeGroup);
    for (auto _ : state) {
        std::vector<const Channel*> rows = LiveRules::visible(in, memo);
        benchmark::DoNotOptimize(rows.data());
        state.counters["rows"] = static_cast<double>(rows.size());
    }
}
BENCHMARK(BM_LiveVisible_LargeGroup)->Unit(benchmark::kMillisecond);

void BM_LiveVisible_ShownGroups(benchmark::State& state) {
    LiveRules::AdultMemo& memo = warmMemo();
    const LiveRules::Inputs in = inputs(std::nullopt);
    for (auto _ : state) {
        std::vector<LiveRules::GroupRow> rows = LiveRules::shownGroups(in, memo);
        benchmark::DoNotOptimize(rows.data());
        state.counters["rows"] = static_cast<double>(rows.size());
    }
}
BENCHMARK(BM_LiveVisible_ShownGroups)->Unit(benchmark::kMillisecond);

// The first read of a new list: every group's adult verdict is worked out once.
void BM_LiveVisible_AllChannelsColdMemo(benchmark::State& state) {
    const LiveRules::Inputs in = inputs(std::nullopt);
    for (auto _ : state) {
        // Must stay inside the loop: declared outside, it would be warm from the second iteration
        // on.
        LiveRules::AdultMemo memo;
        std::vector<const Channel*> rows = LiveRules::visible(in, memo);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_LiveVisible_AllChannelsColdMemo)->Unit(benchmark::kMillisecond);

// The floor: pointers to the same channels, the hidden ones left out, as the list answers them.
void BM_LiveVisible_Reference(benchmark::State& state) {
    const Playlist& p = playlist();
    for (auto _ : state) {
        // Rebuilt in each iteration so that its cost is part of the measurement. The views point
        // at strings owned by the static playlist, so no id is copied. With 1,000 of 100,000 ids
        // hidden, 99,000 rows remain.
        std::unordered_set<std::string_view> hidden(p.hiddenChannels.begin(), p.hiddenChannels.end());
        std::vector<const Channel*> rows;
        rows.reserve(p.channels.size());
        for (const Channel& c : p.channels)
            if (!hidden.contains(c.id)) rows.push_back(&c);
        benchmark::DoNotOptimize(rows.data());
        state.counters["rows"] = static_cast<double>(rows.size());
    }
}
BENCHMARK(BM_LiveVisible_Reference)->Unit(benchmark::kMillisecond);

void BM_SortLiveAz(benchmark::State& state) {
    const Playlist& p = playlist();
    for (auto _ : state) {
        // The sort returns whole channels, not pointers, which is why the reference below also
        // ends by copying channels.
        std::vector<Channel> sorted = LiveSort::sortLive(p.channels, VodSort::az, "de");
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_SortLiveAz)->Unit(benchmark::kMillisecond);

// ICU sort keys of the raw names at the same strength, then a stable sort of the channels.
void BM_SortLiveAz_Reference(benchmark::State& state) {
    const Playlist& p = playlist();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> coll(icu::Collator::createInstance(icu::Locale("de"), status));
    // Primary strength compares base letters only, so names differing just in case or accents get
    // equal keys.
    coll->setStrength(icu::Collator::PRIMARY);
    for (auto _ : state) {
        std::vector<std::pair<std::string, const Channel*>> keyed;
        keyed.reserve(p.channels.size());
        for (const Channel& c : p.channels) {
            std::string key(64, '\0');
            const icu::UnicodeString u = icu::UnicodeString::fromUTF8(c.name);
            // getSortKey returns the full length needed, terminating zero included, even when the
            // buffer is too small. A need of 80 therefore grows the key to 80 bytes and asks
            // again.
            int32_t need = coll->getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), 64);
            if (need > 64) {
                key.resize(static_cast<size_t>(need));
                need = coll->getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), need);
            }
            // Cuts the unused padding and the terminating zero: a need of 20 leaves 19 bytes. A
            // need of 0 leaves an empty key, which sorts first.
            key.resize(need > 0 ? static_cast<size_t>(need) - 1 : 0);
            keyed.emplace_back(std::move(key), &c);
        }
        // Only keys are compared, byte by byte as unsigned values, the order ICU sort keys are
        // made for. Channels with equal keys keep their playlist order. Moving key and pointer
        // pairs spares moving whole channels during the sort.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Channel> sorted;
        sorted.reserve(keyed.size());
        for (const auto& k : keyed)
            sorted.push_back(*k.second);
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_SortLiveAz_Reference)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel
