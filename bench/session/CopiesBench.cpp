#include "bench/gen/Names.h"
#include "core/lists/index/LI.h"
#include "core/lists/naming/ChannelVariant.h"
#include "core/lists/order/RegionalSiblings.h"
#include "core/session/copies/VariantIndex.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The copies and the regional families of a playlist of 100,000 live channels in the name
// pools' languages and groups, a fifth of them copies of the channel before them under another
// quality tag, half with a guide id, one in a hundred a regional edition. Beside each build,
// its floor: the variant key of every channel grouped in a hash map, and the family parse of
// every name.
namespace ondrel {
namespace {

constexpr int kChannels = 100'000;
constexpr std::string_view kRegions[] = {"Wien", "N", "B", "OOE", "S", "St", "K", "T", "V", ""};

std::shared_ptr<const std::vector<Channel>> playlist() {
    static const std::shared_ptr<const std::vector<Channel>> made = [] {
        const auto langs = bench::languages();
        const auto tags = bench::qualityTags();
        auto all = std::make_shared<std::vector<Channel>>();
        all->reserve(kChannels);
        std::string base;
        for (int i = 0; i < kChannels; ++i) {
            const bench::Language& lang = langs[static_cast<size_t>(i) % langs.size()];
            const std::string group =
                std::string(lang.code) + ": " +
                std::string(lang.liveGroups[static_cast<size_t>(i / 7) % lang.liveGroups.size()]);
            std::string name;
            if (i % 100 == 7) {
                name = "ORF 2 " + std::string(kRegions[static_cast<size_t>(i / 100) % std::size(kRegions)]);
            } else if (i % 5 == 4) {
                name = base + " " + std::string(tags[static_cast<size_t>(i) % tags.size()]); // a copy
            } else {
                base = std::string(lang.channels[static_cast<size_t>(i / 3) % lang.channels.size()]) + " " +
                       std::to_string(i);
                name = base;
            }
            all->push_back(Channel{.id = std::to_string(i),
                                   .playlistId = 1,
                                   .num = i,
                                   .name = std::move(name),
                                   .grp = group,
                                   .streamUrl = "http://tv.example/live/u/p/" + std::to_string(i) + ".ts",
                                   .epgChannelId =
                                       i % 2 == 0 ? std::optional<std::string>("epg" + std::to_string(i / 10))
                                                  : std::nullopt});
        }
        return std::shared_ptr<const std::vector<Channel>>(std::move(all));
    }();
    return made;
}

void BM_VariantIndexBuild(benchmark::State& state) {
    const auto all = playlist();
    for (auto _ : state) {
        VariantIndex index(all);
        benchmark::DoNotOptimize(index);
    }
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_VariantIndexBuild)->Unit(benchmark::kMillisecond);

void BM_VariantIndexBuild_Reference(benchmark::State& state) {
    const auto all = playlist();
    for (auto _ : state) {
        std::unordered_map<std::string, std::vector<const Channel*>> byKey;
        for (const Channel& c : *all)
            byKey[LI::variantKey(c)].push_back(&c);
        benchmark::DoNotOptimize(byKey);
    }
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_VariantIndexBuild_Reference)->Unit(benchmark::kMillisecond);

// The sibling index as the copy families build it: over the channels in place, scoped by the
// adult mark and the region key.
void BM_FamilyIndexBuild(benchmark::State& state) {
    const auto all = playlist();
    for (auto _ : state) {
        std::vector<const Channel*> named;
        named.reserve(all->size());
        for (const Channel& c : *all)
            if (!c.isSeparator) named.push_back(&c);
        RegionalSiblings::Index<const Channel*> index(
            named, [](const Channel* c) { return c->name; },
            [](const Channel* c) {
                std::string scope = ChannelVariant::regionKey(c->name, c->grp);
                if (LI::adultCh(*c)) scope.insert(0, "a|");
                return scope;
            },
            [](const Channel* c) { return c->id; });
        benchmark::DoNotOptimize(index);
    }
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_FamilyIndexBuild)->Unit(benchmark::kMillisecond);

void BM_FamilyIndexBuild_Reference(benchmark::State& state) {
    const auto all = playlist();
    for (auto _ : state) {
        std::vector<RegionalSiblings::Member> members;
        for (const Channel& c : *all)
            if (auto m = RegionalSiblings::parse(c.name)) members.push_back(std::move(*m));
        benchmark::DoNotOptimize(members);
    }
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_FamilyIndexBuild_Reference)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel
