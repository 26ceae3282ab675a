#include "bench/gen/FreshProcess.h"
#include "bench/gen/M3uGen.h"
#include "bench/gen/SyncTimings.h"
#include "core/base/Clock.h"
#include "core/catalog/CatalogStore.h"
#include "core/sources/sync/SourceSync.h"
#include "core/sources/xtream/XtreamClient.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <string>

// The peak memory of the core's first sync of a generated M3U playlist at 25,000, 100,000 and
// 400,000 entries (with the list-index rebuild it asks for), each in a fresh process serving
// the playlist itself on loopback; beside it the same process that makes the catalog and the
// playlist but syncs nothing, the floor every case starts from.
namespace ondrel::bench {

namespace {

namespace fs = std::filesystem;

// The argument: "<entries> <1: sync | 0: nothing>".
[[maybe_unused]] const bool defined = fresh::define("m3u-first-sync-memory", [](const std::string& text) {
    std::istringstream in(text);
    size_t entries = 0;
    int syncs = 0;
    in >> entries >> syncs;
    const fs::path file = m3uInput(entries);
    test::HttpTestServer server;
    server.route("GET", "/list.m3u", [&](const test::RecordedRequest&) {
        test::TestResponse response;
        response.file = file;
        return response;
    });
    test::TempDir dir;
    CatalogStore store(dir.path());
    XtreamClient xtream;
    SourceSync sync(store, xtream, ChannelAliases{}, Clock::system());
    SyncTimings timings(sync);
    const int64_t pid = store.addPlaylist(
        Playlist{.name = "Bench", .type = "M3U", .url = server.url("/list.m3u"), .createdAt = 1});
    if (!syncs) return;
    const SyncReport report = timings.run([&] { return sync.updateList(pid, false, false); });
    if (report.failed) throw std::runtime_error("the sync failed");
});

void measure(benchmark::State& state, bool syncs) {
    const size_t entries = static_cast<size_t>(state.range(0));
    m3uInput(entries); // made here, so that no measured process makes it
    double peak = 0;
    for (auto _ : state) {
        const auto begun = std::chrono::steady_clock::now();
        peak = std::max(
            peak, fresh::peakMb("m3u-first-sync-memory", std::to_string(entries) + (syncs ? " 1" : " 0")));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
    }
    state.counters["peak_rss_MB"] = peak;
}

void BM_M3uFirstSyncMemory(benchmark::State& state) {
    measure(state, true);
}

void BM_M3uFirstSyncMemory_Reference(benchmark::State& state) {
    measure(state, false);
}

} // namespace

BENCHMARK(BM_M3uFirstSyncMemory)
    ->ArgName("entries")
    ->Arg(25'000)
    ->Arg(100'000)
    ->Arg(400'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_M3uFirstSyncMemory_Reference)
    ->ArgName("entries")
    ->Arg(25'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace ondrel::bench
