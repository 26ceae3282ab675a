/*
 * Times a channel zap in a LiveSession over a large catalog, beside a plain filter and sort of the
 * same list. Rig writes the generated channels to a temporary catalog, puts the hidden ids and the
 * stored order in a preference file, and then opens the session on the first channel, whose group
 * both benchmarks work on. The reference reads the rig's in-memory list and leaves the session
 * alone.
 */
#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/db/Database.h"
#include "core/guide/EpgStore.h"
#include "core/prefs/Preferences.h"
#include "core/session/live/LiveSession.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimerSource.h"
#include "tests/support/ScriptedEngine.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

// One zap step in a playlist of 100,000 channels whose shown group holds 5,000, a fifth of them
// hidden, with a stored order of 1,000 of them: the ring is built from the preference file
// and the catalog, the neighbours are published, their programme lookups are left out. Beside
// it, the plainest ring: the group's channels filtered from the same list and sorted by number.
namespace ondrel {
namespace {

constexpr int kChannels = 100'000;
constexpr int kGroupSize = 5'000;
constexpr int kHidden = 1'000;
constexpr int kOrdered = 1'000;

std::string groupOf(int i) {
    // Integer division cuts the list into 20 runs of 5,000: channel 4,999 is in Group 0, channel
    // 5,000 in Group 1.
    return "Group " + std::to_string(i / kGroupSize);
}

// Numbers interleave the groups, so a group's channels are not already in order.
std::vector<Channel> channels(int64_t playlistId) {
    std::vector<Channel> all;
    all.reserve(kChannels);
    // 7919 shares no factor with 100,000, so the numbers are a permutation of 0 to 99,999: channel
    // 1 gets 7,919 and channel 13 gets 102,947 - 100,000 = 2,947. The largest product, about 792
    // million, fits an int; past roughly 271,000 channels it would overflow.
    for (int i = 0; i < kChannels; ++i)
        all.push_back(Channel{.id = "ch" + std::to_string(i),
                              .playlistId = playlistId,
                              .num = (i * 7919) % kChannels,
                              .name = "Channel " + std::to_string(i),
                              .grp = groupOf(i),
                              .streamUrl = "http://127.0.0.1:9/live/u/p/" + std::to_string(i) + ".ts"});
    return all;
}

struct Rig {
    test::TempDir dir;
    test::ManualClock clock;
    test::ManualTimerSource timers;
    ManualMainQueue main;
    std::unique_ptr<FilePreferences> prefs;
    std::unique_ptr<CatalogStore> store;
    std::unique_ptr<EpgStore> epg;
    test::ScriptedEngine engine{&clock};
    Playlist playlist{.name = "Big", .type = "M3U", .url = "http://127.0.0.1/big.m3u", .createdAt = 1};
    std::vector<Channel> all;
    std::shared_ptr<LiveSession> session;

    Rig() {
        std::filesystem::create_directories(dir.path() / "data");
        store = std::make_unique<CatalogStore>(dir.path() / "data", clock);
        epg = std::make_unique<EpgStore>(dir.path() / "epg.sqlite");
        playlist.id = store->addPlaylist(playlist);
        all = channels(*playlist.id);
        store->pool().write([&](db::Connection& c) {
            for (const Channel& channel : all)
                channel.insert(c);
        });
        prefs = std::make_unique<FilePreferences>(dir.path() / "config" / "preferences.json",
                                                  FilePreferences::Writes::inBackground);
        nlohmann::json hidden = nlohmann::json::array();
        nlohmann::json order = nlohmann::json::array();
        // Picks positions 1, 6, 11 and so on up to 4,996, all in Group 0. The order below runs
        // backwards from 4,999 in steps of three to 2,002, so 200 of its ids, 4,996 among them,
        // are hidden as well.
        for (int i = 0; i < kHidden; ++i)
            hidden.push_back(all[static_cast<size_t>(i * (kGroupSize / kHidden) + 1)].id);
        for (int i = 0; i < kOrdered; ++i)
            order.push_back(all[static_cast<size_t>(kGroupSize - 1 - i * 3)].id);
        const std::string pl = std::to_string(*playlist.id);
        prefs->set("vw_ch_hidden_" + pl, hidden.dump());
        // The order is an object keyed by group name, while the hidden ids above are one flat
        // array.
        prefs->set("vw_ch_order_" + pl, nlohmann::json{{groupOf(0), order}}.dump());

        session = LiveSession::make(engine, *store, *epg, playlist, all[0], std::nullopt,
                                    LiveSession::Services{
                                        .prefs = *prefs,
                                        .clock = clock,
                                        .timers = timers,
                                        .main = main,
                                        // The catalog read runs; lookups of programmes are left out.
                                        .background =
                                            [this](std::function<void()> work) {
                                                // The session pointer is still null while make runs,
                                                // so work handed over then runs at once on this
                                                // thread; after the assignment it is dropped.
                                                if (!session) work();
                                            },
                                    });
        main.pump();
    }
};

void BM_ZapStep(benchmark::State& state) {
    Rig rig;
    // Zaps over a short list would give a misleading time, so the run is reported as an error
    // instead.
    if (rig.session->allChannels().size() != kChannels)
        return state.SkipWithError("the catalog did not load");
    for (auto _ : state) {
        rig.session->zap(1);
        benchmark::DoNotOptimize(rig.session->zapNav());
    }
    rig.session->end();
}
BENCHMARK(BM_ZapStep)->Unit(benchmark::kMillisecond);

void BM_ZapStep_Reference(benchmark::State& state) {
    Rig rig;
    const std::string group = groupOf(0);
    for (auto _ : state) {
        // Built anew in each iteration, so its allocations are timed too. It holds pointers into
        // rig.all, which stays unchanged, and it takes in hidden channels and ignores the stored
        // order.
        std::vector<const Channel*> ring;
        for (const Channel& c : rig.all)
            if (c.grp == group) ring.push_back(&c);
        std::stable_sort(ring.begin(), ring.end(),
                         [](const Channel* a, const Channel* b) { return a->num < b->num; });
        benchmark::DoNotOptimize(ring);
    }
}
BENCHMARK(BM_ZapStep_Reference)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel
