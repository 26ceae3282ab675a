#include "bench/gen/AccountServer.h"
#include "bench/gen/FreshProcess.h"
#include "bench/gen/M3uGen.h"
#include "bench/gen/SyncTimings.h"
#include "bench/gen/XtreamAccount.h"
#include "core/base/Clock.h"
#include "core/base/Paths.h"
#include "core/catalog/CatalogStore.h"
#include "core/model/AppCore.h"
#include "core/prefs/Preferences.h"
#include "core/sources/sync/SourceSync.h"
#include "core/sources/xtream/XtreamClient.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

// The program's own start on a large account: the real ondrel-player on the offscreen platform
// in a fresh process, against the loopback server holding a generated account, from its start
// to the first list shown (its "LISTE" trace line), and its peak resident memory. The M3U cases
// take the playlist's entry count as their first argument (25,000, 100,000, 400,000), so one
// filter runs the scaling: --benchmark_filter=BM_AppStartM3u. The first
// start finds the playlist but no catalog and syncs it; the second finds the catalog the first
// left. Beside them, the core's own first sync of the same account (with the list-index
// rebuild it asks for) in a fresh process of this program, and the program with no playlist,
// the idle floor of every peak.
namespace ondrel::bench {

namespace {

namespace fs = std::filesystem;
using Clock_ = std::chrono::steady_clock;

constexpr auto kStartLimit = std::chrono::minutes(3);

enum class Source { m3u, xtream, none };

// The M3U playlists' entry counts, in the order they run.
constexpr std::array<int64_t, 3> kM3uEntries{25'000, 100'000, 400'000};

struct Accounts {
    std::map<int64_t, fs::path> m3u;
    std::optional<XtreamAccount> xtream;
    AccountServer server;
};

// Made on first use, kept for the run.
Accounts& accounts() {
    static Accounts* made = new Accounts;
    return *made;
}

// The server answers the M3U playlist of that many entries from now on; each is generated once.
void serveM3u(int64_t entries) {
    Accounts& a = accounts();
    auto [found, added] = a.m3u.try_emplace(entries);
    if (added) {
        found->second = m3uInput(static_cast<size_t>(entries));
        std::printf("app start: M3U %s (%.1f MB)\n", found->second.c_str(),
                    static_cast<double>(fs::file_size(found->second)) / 1e6);
    }
    a.server.m3u = &found->second;
}

void serveXtream() {
    Accounts& a = accounts();
    if (!a.xtream) {
        a.xtream = XtreamAccount::generated(XtreamSizes{});
        std::printf("app start: Xtream 50,000 / 100,000 / 20,000 (%.1f MB)\n",
                    static_cast<double>(a.xtream->bytes()) / 1e6);
    }
    a.server.xtream = &*a.xtream;
}

// The playlist of a case, served from now on: for M3U, `entries` long.
Playlist playlistOf(Source source, int64_t entries) {
    Accounts& a = accounts();
    if (source == Source::m3u) {
        serveM3u(entries);
        return Playlist{.name = "Bench", .type = "M3U", .url = a.server.m3uUrl(), .createdAt = 1};
    }
    serveXtream();
    return Playlist{.name = "Bench",
                    .type = "XTREAM",
                    .url = a.server.panelUrl(),
                    .username = "user",
                    .password = "secret",
                    .createdAt = 1};
}

// ONDREL_PLAYER, else the program of the build folder this benchmark belongs to.
fs::path playerProgram() {
    if (const char* given = std::getenv("ONDREL_PLAYER"); given && *given) return given;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    return self.parent_path().parent_path().parent_path() / "app" / "ondrel-player";
}

// A home of its own: the playlist in the catalog, the panel taken as answered (nobody to ask on
// loopback), the environment that points the program at it.
class Home {
public:
    Home(Source source, int64_t entries) {
        const std::map<std::string, std::string> env = environment();
        for (const auto& [name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        {
            FilePreferences prefs(FilePreferences::defaultFile());
            prefs.set(AppCore::kPanelAnsweredKey, true);
            prefs.sync();
        }
        CatalogStore store(paths::dataFolder());
        if (source != Source::none) store.addPlaylist(playlistOf(source, entries));
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

    std::map<std::string, std::string> environment() const {
        const fs::path home = dir_.path();
        return {{"HOME", home.string()},
                {"XDG_DATA_HOME", (home / "data").string()},
                {"XDG_CONFIG_HOME", (home / "config").string()},
                {"XDG_CACHE_HOME", (home / "cache").string()},
                {"QT_QPA_PLATFORM", "offscreen"},
                {"QT_QUICK_BACKEND", "software"}};
    }
    fs::path dataFolder() const { return dir_.path() / "data" / paths::kBundleId; }

private:
    test::TempDir dir_;
    // The benchmark's own values of the variables set while the home is made.
    std::map<std::string, std::optional<std::string>> saved_ = [] {
        std::map<std::string, std::optional<std::string>> values;
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                 "QT_QPA_PLATFORM", "QT_QUICK_BACKEND"}) {
            const char* value = std::getenv(name);
            values[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        return values;
    }();
};

// The program's only child: the pid under /proc/self/task/*/children.
pid_t onlyChild() {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        pid_t pid = 0;
        if (children >> pid) return pid;
    }
    throw std::runtime_error("the program is not running");
}

// The high-water mark of a running process's resident memory, in MB.
double peakMbOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    throw std::runtime_error("no VmHWM for the program");
}

double secondsSince(Clock_::time_point start) {
    return std::chrono::duration<double>(Clock_::now() - start).count();
}

struct Start {
    double listSeconds = 0;    // to the first list shown
    double catalogSeconds = 0; // to the whole catalog loaded; 0 when no load ran
    double peakMb = 0;         // the first start: at the catalog loaded; else at the list shown
    double settledPeakMb = 0;  // the same, five seconds later: what is built after that line
};

constexpr auto kSettle = std::chrono::seconds(5);

// One start of the program in the home until its first list; with `awaitCatalog`, on until the
// whole catalog is in; with `settle`, five seconds more for the later peak. The program is
// ended then.
Start startOnce(const Home& home, bool awaitCatalog, bool settle) {
    Start start;
    const auto begun = Clock_::now();
    test::ChildProcess program({playerProgram().string()}, home.environment());
    const std::optional<std::string> listed = program.waitFor(" LISTE kanal=", kStartLimit);
    if (!listed) throw std::runtime_error("no list shown:\n" + program.transcript());
    start.listSeconds = secondsSince(begun);
    if (awaitCatalog) {
        if (!program.waitFor(" KATALOG kanal=", kStartLimit))
            throw std::runtime_error("no catalog loaded:\n" + program.transcript());
        start.catalogSeconds = secondsSince(begun);
    }
    start.peakMb = peakMbOf(onlyChild());
    if (settle) {
        std::this_thread::sleep_for(kSettle);
        start.settledPeakMb = peakMbOf(onlyChild());
    }
    program.stop(SIGTERM);
    return start;
}

// The floor of every peak: the program with no playlist, from its start to five seconds after
// its identity line (the window and its views are made by then).
void BM_AppStartIdle(benchmark::State& state) {
    double peak = 0;
    for (auto _ : state) {
        const Home home(Source::none, 0);
        const auto begun = Clock_::now();
        test::ChildProcess program({playerProgram().string()}, home.environment());
        if (!program.waitFor(" KIMLIK mac=", kStartLimit)) {
            state.SkipWithError(("the program did not start:\n" + program.transcript()).c_str());
            break;
        }
        std::this_thread::sleep_for(kSettle);
        peak = std::max(peak, peakMbOf(onlyChild()));
        state.SetIterationTime(secondsSince(begun));
        program.stop(SIGTERM);
    }
    state.counters["peak_rss_MB"] = peak;
}

// M3U: state.range(0) the entry count, state.range(1) 0 the first start, 1 the second;
// Xtream: state.range(0) the start.
template <Source source>
void BM_AppStart(benchmark::State& state) {
    const int64_t entries = source == Source::m3u ? state.range(0) : 0;
    const bool second = state.range(source == Source::m3u ? 1 : 0) == 1;
    double peak = 0;
    double settled = 0;
    double catalog = 0;
    for (auto _ : state) {
        const Home home(source, entries);
        Start measured;
        try {
            if (second) startOnce(home, true, false); // leaves the catalog; nothing of it is measured
            measured = startOnce(home, !second, true);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        state.SetIterationTime(measured.listSeconds);
        peak = std::max(peak, measured.peakMb);
        settled = std::max(settled, measured.settledPeakMb);
        catalog += measured.catalogSeconds;
    }
    state.counters["peak_rss_MB"] = peak;
    state.counters["peak_rss_5s_later_MB"] = settled;
    if (!second) state.counters["catalog_s"] = catalog / static_cast<double>(state.iterations());
}

// In a fresh process: the core's first sync of the playlist, with its list-index rebuild. The
// argument: "<m3u|xtream> <catalog folder>".
[[maybe_unused]] const bool coreSyncDefined = fresh::define("core-first-sync", [](const std::string& text) {
    std::istringstream in(text);
    std::string kind;
    std::string folder;
    in >> kind;
    std::getline(in >> std::ws, folder);
    CatalogStore store{fs::path(folder)};
    XtreamClient xtream;
    xtream.onServerTime = nullptr;
    SourceSync sync(store, xtream, ChannelAliases{}, Clock::system());
    SyncTimings timings(sync);
    const std::vector<Playlist> stored = store.playlists();
    if (stored.empty() || !stored.front().id) throw std::runtime_error("no playlist in " + folder);
    const int64_t id = *stored.front().id;
    const SyncReport report = timings.run([&] { return sync.updateList(id, false, false); });
    if (report.failed) {
        std::string failures;
        for (const SyncFailure& failure : report.failures)
            failures += " " + failure.part + ": " + failure.error;
        throw std::runtime_error("the sync failed:" + failures);
    }
});

// The floor: the same account's first sync by the core alone, from the start of a fresh process
// to its end. M3U: state.range(0) the entry count.
template <Source source>
void BM_AppStart_Reference(benchmark::State& state) {
    const int64_t entries = source == Source::m3u ? state.range(0) : 0;
    double peak = 0;
    for (auto _ : state) {
        const Home home(source, entries);
        const auto begun = Clock_::now();
        try {
            peak = std::max(peak, fresh::peakMb("core-first-sync",
                                                std::string(source == Source::m3u ? "m3u " : "xtream ") +
                                                    home.dataFolder().string()));
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        state.SetIterationTime(secondsSince(begun));
    }
    state.counters["peak_rss_MB"] = peak;
}

// Each start with its floor beside it, run in this order.
bool registered() {
    benchmark::RegisterBenchmark("BM_AppStartIdle", BM_AppStartIdle)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    for (const int64_t entries : kM3uEntries) {
        benchmark::RegisterBenchmark("BM_AppStartM3u", BM_AppStart<Source::m3u>)
            ->ArgNames({"entries", "second"})
            ->Args({entries, 0})
            ->Args({entries, 1})
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark("BM_AppStartM3u_Reference", BM_AppStart_Reference<Source::m3u>)
            ->ArgName("entries")
            ->Arg(entries)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::RegisterBenchmark("BM_AppStartXtreamLarge", BM_AppStart<Source::xtream>)
        ->ArgName("second")
        ->Arg(0)
        ->Arg(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_AppStartXtreamLarge_Reference", BM_AppStart_Reference<Source::xtream>)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    return true;
}

[[maybe_unused]] const bool startsRegistered = registered();

} // namespace

} // namespace ondrel::bench
