#include "app/look/LogoView.h"
#include "app/search/SearchModel.h"
#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/catalog/RepSql.h"
#include "core/guide/EpgStore.h"
#include "core/lists/index/ListIndexHolder.h"
#include "core/prefs/Preferences.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimerSource.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/SceneWindow.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Keystroke to rows: the search screen over 100,000 channels of a real catalog file, in a
// 1,280 × 760 window on the offscreen platform. Each iteration types the next text of a cycle
// that widens and narrows the results, lets the 200 ms wait pass at once, runs the model's
// search, publishes it and renders the frame that shows the rows. Beside it the model's own
// search of the same texts, without the screen.
namespace ondrel {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kPlaylist = 1;
constexpr int kChannels = 100'000;
constexpr int kGroups = 300;

constexpr std::array<const char*, 12> kWords = {"news",   "sport", "world", "kino",  "music", "drama",
                                                "comedy", "night", "city",  "story", "kids",  "action"};
// Typed one after the other: a word, then a narrower text, then the next word.
constexpr std::array<const char*, 6> kTyped = {"news", "news wo", "sport", "sport ci", "music", "music ni"};

struct Catalog {
    test::TempDir dir;
    test::ManualClock clock;
    std::unique_ptr<CatalogStore> store;
    std::unique_ptr<EpgStore> epg;
};

Catalog& catalog() {
    static Catalog* made = [] {
        auto* c = new Catalog;
        c->store = std::make_unique<CatalogStore>(c->dir.path(), c->clock);
        c->epg = std::make_unique<EpgStore>(c->dir / EpgStore::fileName);
        c->store->pool().write([](db::Connection& connection) {
            Playlist{
                .id = kPlaylist, .name = "Bench", .type = "XTREAM", .url = "http://bench", .createdAt = 1}
                .insert(connection);
            for (int i = 0; i < kChannels; ++i) {
                std::string name = "TV ";
                name += kWords[static_cast<size_t>(i) % kWords.size()];
                name += " ";
                name += kWords[(static_cast<size_t>(i) / kWords.size() + 5) % kWords.size()];
                name += " ";
                name += std::to_string(i % 1000);
                const char* region = i % 3 == 0 ? "DE" : (i % 3 == 1 ? "TR" : "FR");
                Channel{.id = "1:live:" + std::to_string(i),
                        .playlistId = kPlaylist,
                        .num = i,
                        .name = name,
                        .grp = std::string(region) + " | Group " + std::to_string(i % kGroups),
                        .streamUrl = "http://bench/live/" + std::to_string(i) + ".ts"}
                    .insert(connection);
            }
        });
        return c;
    }();
    return *made;
}

double elapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

void BM_SearchViewKeystroke(benchmark::State& state) {
    Catalog& c = catalog();
    static const bool registered = [] {
        qmlRegisterType<LogoView>("Ondrel.Views", 1, 0, "LogoView");
        return true;
    }();
    (void)registered;
    MemoryPreferences prefs;
    test::ManualTimerSource timers;
    ManualMainQueue main;
    std::vector<std::function<void()>> jobs;
    SearchModel model(SearchModel::Setup{
        .store = *c.store,
        .epg = *c.epg,
        .playlistId = kPlaylist,
        .prefs = prefs,
        .timers = timers,
        .main = main,
        .detach = [&jobs](std::function<void()> job) { jobs.push_back(std::move(job)); },
        .clock = c.clock,
    });
    const auto settle = [&] {
        timers.advance(200ms);
        while (!jobs.empty()) {
            std::function<void()> job = std::move(jobs.front());
            jobs.erase(jobs.begin());
            job();
        }
        main.pump();
    };
    test::SceneWindow window(
        "de", test::SceneWindow::Scene{
                  .imports = "import \"file://" ONDREL_QML_DIR "/search\"",
                  .body = "SearchView { anchors.fill: parent; model: searchModel; pal: theme }",
                  .width = 1280,
                  .height = 760,
                  .objects = {{"searchModel", QVariant::fromValue<QObject*>(&model)}}});
    // The screen appeared: the channel index and the region map are made, untimed.
    settle();
    window.window().grabWindow();
    size_t at = 0;
    double rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        model.setQuery(kTyped[at++ % kTyped.size()]);
        settle();
        QCoreApplication::processEvents();
        window.window().grabWindow();
        state.SetIterationTime(elapsedMs(start) / 1000);
        rows += static_cast<double>(window.items(QStringLiteral("searchLiveRow")).size());
    }
    state.counters["live_rows_built"] = rows / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    ListIndexHolder::shared().drain();
}
BENCHMARK(BM_SearchViewKeystroke)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The model's own search of the same texts: the service's run, as its worker does it.
void BM_SearchViewKeystroke_Reference(benchmark::State& state) {
    Catalog& c = catalog();
    SearchService service(*c.store, *c.epg);
    (void)service.run(kTyped[0], kPlaylist, {}, {}, {}, {}, c.clock.wallSeconds(), std::nullopt);
    size_t at = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto groups = service.run(kTyped[at++ % kTyped.size()], kPlaylist, {}, {}, {}, {},
                                        c.clock.wallSeconds(), std::nullopt);
        benchmark::DoNotOptimize(groups);
        state.SetIterationTime(elapsedMs(start) / 1000);
    }
}
BENCHMARK(BM_SearchViewKeystroke_Reference)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel
