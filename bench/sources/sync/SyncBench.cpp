#include "base/Clock.h"
#include "catalog/CatalogStore.h"
#include "db/Database.h"
#include "gen/BenchInput.h"
#include "gen/Cached.h"
#include "gen/RawCatalog.h"
#include "gen/XtreamGen.h"
#include "sources/sync/SourceSync.h"
#include "sources/xtream/XtreamCatalog.h"
#include "sources/xtream/XtreamClient.h"
#include "support/HttpTestServer.h"
#include "support/TempDir.h"
#include "vod/VodCardKey.h"

#include "json/JsonFields.h"
#include "json/JsonStream.h"
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The sync of a whole Xtream account from the loopback server: first import, a second run with
// nothing changed and one with 1 % of the rows changed, 1 % gone and 1 % new, each beside a raw
// SQLite loop inserting the same rows; and the peak memory of a first import.
namespace ondrel::bench {

namespace {

namespace fs = std::filesystem;

struct Sizes {
    size_t live = 50'000;
    size_t vod = 100'000;
    size_t series = 20'000;
};

struct Account {
    fs::path live, liveCategories, vod, vodCategories, series, seriesCategories;
    uint64_t bytes() const {
        uint64_t total = 0;
        for (const fs::path* p : {&live, &liveCategories, &vod, &vodCategories, &series, &seriesCategories})
            total += fs::file_size(*p);
        return total;
    }
};

constexpr size_t kCategories = 80;

Account generated(const Sizes& sizes) {
    Account a;
    a.live = inputFile() ? *inputFile() : xtreamInput(XtreamSection::Live, sizes.live);
    a.liveCategories = xtreamCategoriesInput(XtreamSection::Live, kCategories);
    a.vod = xtreamInput(XtreamSection::Vod, sizes.vod);
    a.vodCategories = xtreamCategoriesInput(XtreamSection::Vod, kCategories);
    a.series = xtreamInput(XtreamSection::Series, sizes.series);
    a.seriesCategories = xtreamCategoriesInput(XtreamSection::Series, kCategories);
    return a;
}

// 1 % of the objects dropped, 1 % renamed and 1 % added with new ids, written object by object.
fs::path churned(const fs::path& source, const char* idKey) {
    return cachedInput(source.stem().string() + "_churn_v1.json", [&](const fs::path& out) {
        std::ofstream file(out, std::ios::binary);
        file << "[";
        bool first = true;
        auto put = [&](const nlohmann::json& o) {
            file << (first ? "" : ",") << o.dump();
            first = false;
        };
        std::vector<nlohmann::json> fresh;
        JsonStream::forEachObject(source, [&](int64_t i, const nlohmann::json& object) {
            if (i % 100 == 0) return;
            nlohmann::json o = object;
            if (i % 100 == 1) o["name"] = optString(o, "name") + " (neu)";
            if (i % 100 == 2) {
                nlohmann::json added = object;
                added[idKey] = std::to_string(90'000'000 + i);
                fresh.push_back(std::move(added));
            }
            put(o);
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

// The Xtream panel on loopback, answering from the account's files.
class Panel {
public:
    Panel() {
        server.route("GET", "/player_api.php", [this](const test::RecordedRequest& r) {
            const Account* a = account.load();
            const std::string action = r.queryParam("action").value_or("");
            test::TestResponse response;
            const fs::path* file = action == "get_live_streams"        ? &a->live
                                   : action == "get_live_categories"   ? &a->liveCategories
                                   : action == "get_vod_streams"       ? &a->vod
                                   : action == "get_vod_categories"    ? &a->vodCategories
                                   : action == "get_series"            ? &a->series
                                   : action == "get_series_categories" ? &a->seriesCategories
                                                                       : nullptr;
            if (!file) return test::TestResponse::text("{}", 404);
            response.file = *file;
            return response;
        });
    }
    test::HttpTestServer server;
    std::atomic<const Account*> account{nullptr};
};

// A fresh catalog with one Xtream playlist pointing at the panel.
struct Env {
    explicit Env(Panel& panel)
        : store(dir.path())
        , sync(store, xtream, ChannelAliases{}, Clock::system()) {
        xtream.onServerTime = nullptr;
        // The list index is not part of what is measured.
        sync.setIndexRebuild([](CatalogStore&, int64_t, const ChannelAliases&) {});
        pid = store.addPlaylist(Playlist{.name = "Bench",
                                         .type = "XTREAM",
                                         .url = panel.server.url("/"),
                                         .username = "user",
                                         .password = "secret",
                                         .createdAt = 1});
    }
    SyncReport refresh() {
        SyncReport report = sync.updateList(pid, false, false);
        if (report.failed) throw std::runtime_error("sync failed");
        return report;
    }

    test::TempDir dir;
    CatalogStore store;
    XtreamClient xtream;
    SourceSync sync;
    int64_t pid = 0;
};

struct Fixture {
    Account base;
    Account churn;
    Panel panel;
};

Fixture& fixture() {
    static Fixture* f = [] {
        auto* made = new Fixture;
        made->base = generated(Sizes{});
        made->churn = churned(made->base);
        std::printf("sync: live %s, films %s, series %s; %.1f MB of answers\n", made->base.live.c_str(),
                    made->base.vod.c_str(), made->base.series.c_str(), made->base.bytes() / 1e6);
        return made;
    }();
    return *f;
}

void rowCounters(benchmark::State& state, const SyncReport& r) {
    state.counters["channels"] = static_cast<double>(r.channels.total);
    state.counters["films"] = static_cast<double>(r.vod.total);
    state.counters["series"] = static_cast<double>(r.series.total);
}

void BM_SyncFirst(benchmark::State& state) {
    Fixture& f = fixture();
    f.panel.account = &f.base;
    SyncReport report;
    for (auto _ : state) {
        state.PauseTiming();
        auto env = std::make_unique<Env>(f.panel);
        state.ResumeTiming();
        report = env->refresh();
        state.PauseTiming();
        env.reset();
        state.ResumeTiming();
    }
    rowCounters(state, report);
}

void BM_SyncUnchanged(benchmark::State& state) {
    Fixture& f = fixture();
    f.panel.account = &f.base;
    SyncReport report;
    for (auto _ : state) {
        state.PauseTiming();
        auto env = std::make_unique<Env>(f.panel);
        env->refresh();
        state.ResumeTiming();
        report = env->refresh();
        state.PauseTiming();
        env.reset();
        state.ResumeTiming();
    }
    rowCounters(state, report);
}

void BM_SyncChurned(benchmark::State& state) {
    Fixture& f = fixture();
    SyncReport report;
    for (auto _ : state) {
        state.PauseTiming();
        f.panel.account = &f.base;
        auto env = std::make_unique<Env>(f.panel);
        env->refresh();
        f.panel.account = &f.churn;
        state.ResumeTiming();
        report = env->refresh();
        state.PauseTiming();
        env.reset();
        state.ResumeTiming();
    }
    rowCounters(state, report);
    state.counters["written"] =
        static_cast<double>(report.channels.added + report.vod.changedIds.size() + report.series.added);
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

// Peak resident memory of a child process running `work`, in MB.
template <class Work>
double childPeakMb(Work work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        int code = 0;
        try {
            work();
        } catch (...) {
            code = 1;
        }
        _exit(code);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("child failed");
    return usage.ru_maxrss / 1024.0;
}

// state.range(0): the account's size in percent of the full one.
void BM_SyncFirstPeakRss(benchmark::State& state) {
    fixture();
    const size_t percent = static_cast<size_t>(state.range(0));
    const Sizes full;
    const Account account = percent == 100
                                ? fixture().base
                                : generated(Sizes{full.live * percent / 100, full.vod * percent / 100,
                                                  full.series * percent / 100});
    double peak = 0;
    for (auto _ : state) {
        peak = childPeakMb([&] {
            Panel panel;
            panel.account = &account;
            Env env(panel);
            env.refresh();
        });
    }
    state.counters["peak_rss_MB"] = peak;
    state.counters["answers_MB"] = account.bytes() / 1e6;
}

// What a whole JSON tree of the film answer alone would hold.
void BM_SyncFirstPeakRss_Reference(benchmark::State& state) {
    const Account& account = fixture().base;
    double peak = 0;
    for (auto _ : state) {
        peak = childPeakMb([&] {
            std::ifstream in(account.vod, std::ios::binary);
            std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            nlohmann::json tree = nlohmann::json::parse(body);
            benchmark::DoNotOptimize(tree.size());
        });
    }
    state.counters["peak_rss_MB"] = peak;
    state.counters["answers_MB"] = static_cast<double>(fs::file_size(account.vod)) / 1e6;
}

} // namespace

// The memory runs go first, while this process is still small: their children start as copies of it.
BENCHMARK(BM_SyncFirstPeakRss)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SyncFirstPeakRss_Reference)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SyncFirst)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SyncFirst_Reference)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SyncUnchanged)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SyncChurned)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace ondrel::bench
