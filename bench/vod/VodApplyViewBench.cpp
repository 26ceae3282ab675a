#include "bench/gen/FilmCatalog.h"
#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/model/vod/VodModel.h"
#include "core/prefs/Preferences.h"
#include "core/vod/VodSorting.h"
#include "tests/support/ManualTimerSource.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

// The grid's search "an" with the a-z sort over 100,000 titles, through the browse model: the
// copy taken on the main thread, the filter and sort on a worker, the publish back on the main
// thread. Beside it the a-z sort of the same titles alone.
namespace ondrel {
namespace {

constexpr size_t kTitles = 100'000;

// The titles in one category, as the grid shows them under "Filme".
struct Catalog : bench::FilmCatalog {
    Catalog()
        : bench::FilmCatalog(bench::providerTitles(kTitles, 1, 0x70D7171Eull),
                             [](size_t, Vod& film) { film.category = "Filme"; }) {}
};

Catalog& catalog() {
    static Catalog made;
    return made;
}

void BM_VodApplyView(benchmark::State& state) {
    Catalog& data = catalog();
    MemoryPreferences prefs;
    ManualMainQueue main;
    test::ManualTimerSource timers;
    bench::HandJobs jobs;
    const auto work = [&] { jobs.settle(main); };
    const std::shared_ptr<VodModel> vm = VodModel::make(CatalogKind::vod, *data.store, data.playlist,
                                                        bench::filmModelServices(prefs, main, timers, jobs));
    vm->reload(false);
    work();
    if (vm->raw().size() != kTitles) state.SkipWithError("the catalog did not load");
    double mainSeconds = 0;
    size_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vm->setSort(VodSort::standard);
        vm->setQuery("an");
        work();
        state.ResumeTiming();
        // Main thread: the copy handed to the worker.
        auto start = std::chrono::steady_clock::now();
        vm->setSort(VodSort::az);
        mainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Worker: filter and sort.
        jobs.runQueued();
        // Main thread: the publish.
        start = std::chrono::steady_clock::now();
        main.pump();
        mainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        shown = vm->items().size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["main_ms"] =
        benchmark::Counter(mainSeconds * 1000.0 / static_cast<double>(state.iterations()));
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_VodApplyView)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VodApplyView_Reference(benchmark::State& state) {
    Catalog& data = catalog();
    const std::vector<CatalogItem> items = data.store->catalogItems(CatalogKind::vod, data.playlist, "Filme");
    for (auto _ : state) {
        std::vector<CatalogItem> sorted = VodSorting::apply(items, VodSort::az, "de");
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_VodApplyView_Reference)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace ondrel
