#include "bench/gen/AccountServer.h"
#include "bench/gen/BenchInput.h"
#include "bench/gen/Cached.h"
#include "bench/gen/FreshProcess.h"
#include "bench/gen/RawCatalog.h"
#include "bench/gen/SyncTimings.h"
#include "core/base/Clock.h"
#include "core/catalog/CatalogStore.h"
#include "core/db/Database.h"
#include "core/json/JsonFields.h"
#include "core/json/JsonStream.h"
#include "core/sources/sync/SourceSync.h"
#include "core/sources/xtream/XtreamCatalog.h"
#include "core/sources/xtream/XtreamClient.h"
#include "core/vod/VodCardKey.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

// The sync of a whole Xtream account from the loopback server, at a quarter and at the full
// size: first import, a second run with nothing changed and one with 1 % of the rows changed,
// 1 % gone and 1 % new, beside a raw SQLite loop inserting the same rows; and the peak memory
// of each kind of run, every one measured in a process of its own.
namespace ondrel::bench {

namespace {

namespace fs = std::filesystem;

using Account = XtreamAccount;
using Panel = AccountServer;

// 1 % of the objects dropped, 1 % renamed and 1 % added with new ids. The others keep their
// bytes, as a panel writes an unchanged entry the same way every time.
fs::path churned(const fs::path& source, const char* idKey) {
    return cachedInput(source.stem().string() + "_churn_v2.json", [&](const fs::path& out) {
        std::ofstream file(out, std::ios::binary);
        file << "[";
        bool first = true;
        auto put = [&](std::string_view object) {
            file << (first ? "" : ",") << object;
            first = false;
        };
        std::vector<std::string> fresh;
        JsonStream::forEachObjectText(source, [&](int64_t i, std::string_view text) {
            if (i % 100 == 0) return;
            if (i % 100 == 1) {
                nlohmann::json o = JsonStream::parseObject(text, i);
                o["name"] = optString(o, "name") + " (neu)";
                put(o.dump());
                return;
            }
            if (i % 100 == 2) {
                nlohmann::json added = JsonStream::parseObject(text, i);
                added[idKey] = std::to_string(90'000'000 + i);
                fresh.push_back(added.dump());
            }
            put(text);
        });
        for (const auto& o : fresh)
            put(o);
        file << "]";
        if (!file) throw std::runtime_error("cannot write churned input");
    });
}

Account churned(const Account& base) {
    Account a = base;
    a.live = churned(base.live, "stream_id");
    a.vod = churned(base.vod, "stream_id");
    a.series = churned(base.series, "series_id");
    return a;
}

// A catalog with one Xtream playlist pointing at the panel at `url`: a fresh one, or the one
// already in `folder`.
struct Env {
    explicit Env(const std::string& url, const fs::path& folder = {})
        : store(folder.empty() ? dir.path() : folder)
        , sync(store, xtream, ChannelAliases{}, Clock::system()) {
        xtream.onServerTime = nullptr;
        const std::vector<Playlist> stored = store.playlists();
        pid = !stored.empty() ? *stored.front().id
                              : store.addPlaylist(Playlist{.name = "Bench",
                                                           .type = "XTREAM",
                                                           .url = url,
                                                           .username = "user",
                                                           .password = "secret",
                                                           .createdAt = 1});
    }
    explicit Env(Panel& panel, const fs::path& folder = {})
        : Env(panel.panelUrl(), folder) {}
    // The sync and the list-index rebuild it asks for.
    SyncReport refresh() {
        return timings.run([this] {
            SyncReport report = sync.updateList(pid, false, false);
            if (report.failed) throw std::runtime_error("sync failed");
            return report;
        });
    }

    test::TempDir dir;
    CatalogStore store;
    XtreamClient xtream;
    SourceSync sync;
    SyncTimings timings{sync};
    int64_t pid = 0;
};

// The accounts of one size, made on first use.
struct Accounts {
    Account base;
    Account churn;
};

const Accounts& accounts(size_t percent) {
    static std::map<size_t, std::unique_ptr<Accounts>> made;
    std::unique_ptr<Accounts>& a = made[percent];
    if (!a) {
        a = std::make_unique<Accounts>();
        a->base = XtreamAccount::generated(XtreamSizes::at(percent));
        a->churn = churned(a->base);
        std::printf("sync %zu %%: live %s, films %s, series %s; %.1f MB of answers\n", percent,
                    a->base.live.c_str(), a->base.vod.c_str(), a->base.series.c_str(), a->base.bytes() / 1e6);
    }
    return *a;
}

struct Fixture {
    Account base;
    Panel panel;
};

Fixture& fixture() {
    static Fixture* f = [] {
        auto* made = new Fixture;
        made->base = accounts(100).base;
        return made;
    }();
    return *f;
}

Panel& panel() {
    return fixture().panel;
}

void rowCounters(benchmark::State& state, const SyncReport& r) {
    state.counters["channels"] = static_cast<double>(r.channels.total);
    state.counters["films"] = static_cast<double>(r.vod.total);
    state.counters["series"] = static_cast<double>(r.series.total);
}

// state.range(0): the account's size in percent of the full one.
void BM_SyncFirst(benchmark::State& state) {
    const Accounts& a = accounts(static_cast<size_t>(state.range(0)));
    panel().xtream = &a.base;
    SyncReport report;
    double syncMs = 0;
    double indexMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto env = std::make_unique<Env>(panel());
        state.ResumeTiming();
        report = env->refresh();
        state.PauseTiming();
        syncMs += env->timings.syncMs();
        indexMs += env->timings.indexMs();
        env.reset();
        state.ResumeTiming();
    }
    rowCounters(state, report);
    // The time above holds both: the sync, and the list-index rebuild it asks for.
    state.counters["sync_ms"] = syncMs / static_cast<double>(state.iterations());
    state.counters["index_ms"] = indexMs / static_cast<double>(state.iterations());
}

// The first import before each measured run is timed too, so that the share of the run in
// it is taken from syncs made moments apart: on a shared machine the speed drifts more
// between two benchmark runs than within one iteration.
class FirstShare {
public:
    template <class Work>
    static double millis(Work work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    void add(double firstMs, double runMs) {
        first_ += firstMs;
        run_ += runMs;
        ++count_;
    }
    void report(benchmark::State& state) const {
        if (count_ == 0) return;
        state.counters["first_ms"] = first_ / count_;
        state.counters["of_first_pct"] = 100.0 * run_ / first_;
    }

private:
    double first_ = 0;
    double run_ = 0;
    int count_ = 0;
};

void BM_SyncUnchanged(benchmark::State& state) {
    const Accounts& a = accounts(static_cast<size_t>(state.range(0)));
    panel().xtream = &a.base;
    SyncReport report;
    FirstShare share;
    for (auto _ : state) {
        state.PauseTiming();
        auto env = std::make_unique<Env>(panel());
        const double firstMs = FirstShare::millis([&] { env->refresh(); });
        state.ResumeTiming();
        const double runMs = FirstShare::millis([&] { report = env->refresh(); });
        state.PauseTiming();
        share.add(firstMs, runMs);
        env.reset();
        state.ResumeTiming();
    }
    rowCounters(state, report);
    share.report(state);
}

void BM_SyncChurned(benchmark::State& state) {
    const Accounts& a = accounts(static_cast<size_t>(state.range(0)));
    SyncReport report;
    FirstShare share;
    double indexMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        panel().xtream = &a.base;
        auto env = std::make_unique<Env>(panel());
        const double firstMs = FirstShare::millis([&] { env->refresh(); });
        const double firstIndexMs = env->timings.indexMs();
        panel().xtream = &a.churn;
        state.ResumeTiming();
        const double runMs = FirstShare::millis([&] { report = env->refresh(); });
        state.PauseTiming();
        // The timings keep means over both syncs: the churned one's rebuild is what the second added.
        indexMs += 2 * env->timings.indexMs() - firstIndexMs;
        share.add(firstMs, runMs);
        env.reset();
        state.ResumeTiming();
    }
    rowCounters(state, report);
    share.report(state);
    state.counters["written"] =
        static_cast<double>(report.channels.added + report.vod.changedIds.size() + report.series.added);
    state.counters["index_ms"] = indexMs / static_cast<double>(state.iterations());
}

// The rows of the account as the sync stores them, parsed once.
struct Rows {
    std::vector<Channel> live;
    std::vector<Vod> vod;
    std::vector<Series> series;
};

const Rows& preparedRows() {
    static const Rows rows = [] {
        const Account& a = fixture().base;
        const XtreamServer server{"http://127.0.0.1:1/", "user", "secret"};
        auto body = [](const fs::path& streams, const fs::path& categories) {
            // The catalog removes its body file: hand it a copy.
            const fs::path copy =
                fs::temp_directory_path() / ("sync_bench_" + std::to_string(getpid()) + ".json");
            fs::copy_file(streams, copy, fs::copy_options::overwrite_existing);
            std::ifstream in(categories, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return XtreamRawCatalog(XtreamRawBody{.file = copy}, text);
        };
        Rows r;
        r.live = XtreamCatalog::parseLive(server, 1, body(a.live, a.liveCategories), ChannelAliases{});
        r.vod = XtreamCatalog::parseVod(server, 1, body(a.vod, a.vodCategories));
        r.series = XtreamCatalog::parseSeries(1, body(a.series, a.seriesCategories));
        for (Channel& c : r.live)
            c.contentHash = CatalogWriter::channelHash(c);
        auto card = [](auto& row) {
            row.cardKey = VodCardKey::card(row.name, row.category, row.nameNorm).key;
            row.grp = row.cardKey;
        };
        for (Vod& v : r.vod) {
            card(v);
            v.contentHash = CatalogWriter::vodHash(v);
        }
        for (Series& s : r.series) {
            card(s);
            s.contentHash = CatalogWriter::seriesHash(s);
        }
        return r;
    }();
    return rows;
}

// The same rows into the same schema with one prepared statement per table, in one transaction.
void BM_SyncFirst_Reference(benchmark::State& state) {
    const Rows& rows = preparedRows();
    for (auto _ : state) {
        state.PauseTiming();
        test::TempDir dir;
        { CatalogStore schema(dir.path()); }
        auto raw = std::make_unique<RawCatalog>(dir.path() / CatalogStore::kFileName);
        state.ResumeTiming();
        raw->begin();
        for (const Channel& channel : rows.live)
            raw->insert(channel);
        for (const Vod& film : rows.vod)
            raw->insert(film);
        for (const Series& series : rows.series)
            raw->insert(series);
        raw->commit();
        state.PauseTiming();
        raw.reset();
        state.ResumeTiming();
    }
    state.counters["channels"] = static_cast<double>(rows.live.size());
    state.counters["films"] = static_cast<double>(rows.vod.size());
    state.counters["series"] = static_cast<double>(rows.series.size());
}

// In a fresh process: the whole JSON tree of an answer, read from the file named.
[[maybe_unused]] const bool treeCaseDefined = fresh::define("json-tree", [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json tree = nlohmann::json::parse(body);
    benchmark::DoNotOptimize(tree.size());
});

// What a whole JSON tree of the film answer alone would hold.
void BM_SyncFirstPeakRss_Reference(benchmark::State& state) {
    const Account& account = fixture().base;
    double peak = 0;
    for (auto _ : state)
        peak = fresh::peakMb("json-tree", account.vod.string());
    state.counters["peak_rss_MB"] = peak;
    state.counters["answers_MB"] = static_cast<double>(fs::file_size(account.vod)) / 1e6;
}

// The runs whose memory is measured each run alone in a fresh process of this program, which
// only syncs: the panel answers from this process. The case's text is "<run> <percent>
// <panel port> <catalog folder>".
enum class Run { First, Unchanged, Churned };

struct Case {
    Run run = Run::First;
    size_t percent = 100;
    uint16_t port = 0;
    fs::path folder{};
};

std::string textOf(const Case& c) {
    return std::to_string(static_cast<int>(c.run)) + " " + std::to_string(c.percent) + " " +
           std::to_string(c.port) + " " + c.folder.string();
}

Case caseOf(const std::string& text) {
    std::istringstream in(text);
    int run = 0;
    Case c;
    in >> run >> c.percent >> c.port;
    std::string folder;
    std::getline(in >> std::ws, folder);
    c.run = static_cast<Run>(run);
    c.folder = folder;
    return c;
}

// In the fresh process: one sync of the case, on the catalog the parent left in the folder.
[[maybe_unused]] const bool syncCaseDefined = fresh::define("sync", [](const std::string& text) {
    const Case c = caseOf(text);
    Env env("http://127.0.0.1:" + std::to_string(c.port) + "/", c.folder);
    env.refresh();
});

// state.range(0): the account's size in percent of the full one. A run after the first
// import finds the catalog of that import, made here beforehand.
template <Run run>
void BM_SyncPeakRss(benchmark::State& state) {
    Case c{.run = run, .percent = static_cast<size_t>(state.range(0))};
    const Accounts& a = accounts(c.percent);
    test::TempDir folder;
    c.folder = folder.path();
    Panel panel;
    c.port = panel.server.port();
    if (run != Run::First) {
        panel.xtream = &a.base;
        Env(panel, c.folder).refresh();
    }
    panel.xtream = run == Run::Churned ? &a.churn : &a.base;
    double peak = 0;
    for (auto _ : state)
        peak = fresh::peakMb("sync", textOf(c));
    state.counters["peak_rss_MB"] = peak;
    state.counters["answers_MB"] =
        static_cast<double>((run == Run::Churned ? a.churn : a.base).bytes()) / 1e6;
}

} // namespace

BENCHMARK(BM_SyncFirstPeakRss_Reference)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SyncPeakRss<Run::First>)
    ->Name("BM_SyncFirstPeakRss")
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SyncPeakRss<Run::Unchanged>)
    ->Name("BM_SyncUnchangedPeakRss")
    ->Arg(25)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SyncPeakRss<Run::Churned>)
    ->Name("BM_SyncChurnedPeakRss")
    ->Arg(25)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SyncFirst)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SyncFirst_Reference)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SyncUnchanged)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SyncChurned)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace ondrel::bench
