#include "app/engine/AutoEngine.h"
#include "app/engine/PlayerController.h"
#include "app/model/SessionParts.h"
#include "bench/app/BareVlc.h"
#include "bench/app/OffscreenApplication.h"
#include "core/base/MainQueue.h"
#include "core/base/WorkerPool.h"
#include "core/catalog/CatalogStore.h"
#include "core/guide/EpgStore.h"
#include "core/health/speed/SpeedBackoff.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/prefs/Preferences.h"
#include "core/session/live/LiveSession.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimerSource.h"
#include "tests/support/SpeedTestStandin.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QUrl>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>
#include <vlc/vlc.h>

// The live session on the real player and a loopback stream: one half-second tick of a session
// that plays, stalls with its card and a stall-time test, or plays catch-up, beside the engine's
// own tick in the same state; and a tune to the first picture beside bare libVLC opening the
// same address with the same options to its first picture.
namespace ondrel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 20000;

// 150 s of 720p H.264 at 25 fps with AAC sound in MPEG-TS, made once and kept between runs.
std::filesystem::path stream() {
    return bench::ffmpegInput(
        "session-720p25-150s.ts",
        QStringLiteral("-f lavfi -i testsrc2=size=1280x720:rate=25:duration=150 -f lavfi -i "
                       "sine=frequency=440:duration=150 -c:v libx264 -preset veryfast -g 25 "
                       "-pix_fmt yuv420p -c:a aac -f mpegts")
            .split(QLatin1Char(' ')));
}

// What the ticked session is doing.
enum class Case { playing, stalling, catchUp };

// A session of a playlist with one channel, the stream served on loopback, preferences in a
// file of a temporary folder, time and timers moved by the benchmark.
struct Rig {
    test::TempDir dir;
    test::HttpTestServer server;
    std::string url;
    std::unique_ptr<FilePreferences> prefs;
    test::ManualClock clock{test::ManualClock::START_WALL_MS, 1'000'000};
    test::ManualTimerSource timers;
    ManualMainQueue main;
    WorkerPool workers{1};
    std::unique_ptr<PlayerController> controller;
    std::unique_ptr<AutoEngine> engine;
    std::unique_ptr<CatalogStore> store;
    std::unique_ptr<EpgStore> epg;
    test::SpeedTestStandin speedTest;
    Playlist playlist{.name = "Bench", .type = "M3U", .url = "http://127.0.0.1", .createdAt = 1};
    Channel channel;

    // A stalling stream sends its first seconds, then holds the connection; a catch-up
    // programme plays the same stream from the guide's template.
    explicit Rig(Case what = Case::playing) {
        test::TestResponse response;
        response.headers = {{"Content-Type", "video/mp2t"}};
        response.file = stream();
        if (what == Case::stalling) response.stallAfterBytes = 1'500'000;
        server.serve("/live/u/p/1.ts", response);
        server.serve("/catchup/1.ts", response);
        url = server.url("/live/u/p/1.ts");
        prefs = std::make_unique<FilePreferences>(dir.path() / "config" / "preferences.json",
                                                  FilePreferences::Writes::inBackground);
        // The stall-time test runs against a loopback stand-in of the speed-test service.
        prefs->set("speed_test_scheme", std::string("http"));
        prefs->set("speed_test_host", std::string("127.0.0.1"));
        prefs->set("speed_test_port", static_cast<int64_t>(speedTest.port()));
        SpeedProbe::setSharedBackoff(
            std::make_shared<SpeedBackoff>(std::make_shared<SpeedBackoff::MemoryStore>()));
        controller = std::make_unique<PlayerController>(*prefs, clock);
        libvlc_audio_output_set(controller->mp(), "adummy");
        engine = std::make_unique<AutoEngine>(*controller, clock, timers);
        std::filesystem::create_directories(dir.path() / "data");
        store = std::make_unique<CatalogStore>(dir.path() / "data", clock);
        epg = std::make_unique<EpgStore>(dir.path() / "epg.sqlite");
        playlist.id = store->addPlaylist(playlist);
        channel = Channel{.id = "1",
                          .playlistId = *playlist.id,
                          .num = 1,
                          .name = "Eins",
                          .grp = "News",
                          .streamUrl = url,
                          .archiveSid = "1",
                          .archiveDays = 7,
                          .archiveSource = server.url("/catchup/1.ts") + "?start={utc}&end={utcend}"};
        store->pool().write([&](db::Connection& c) { channel.insert(c); });
    }

    // The program's own rules: copies, refusals, containers and the speed tests, the service's
    // back-off kept with this rig's preferences rather than the process's.
    LiveParts makeParts() { return makeLiveParts(*prefs, clock, main, workers); }
    ~Rig() { SpeedProbe::setSharedBackoff(nullptr); }

    std::shared_ptr<LiveSession> session() {
        auto made = LiveSession::make(
            *engine, *store, *epg, playlist, channel, std::nullopt,
            LiveSession::Services{
                .prefs = *prefs,
                .clock = clock,
                .timers = timers,
                .main = main,
                .background = [this](std::function<void()> work) { main.post(std::move(work)); },
            },
            makeParts());
        main.pump();
        main.pump();
        return made;
    }

    // A started session whose stream shows pictures and whose catalog read is in; none when
    // no picture comes.
    std::shared_ptr<LiveSession> playing() {
        auto made = session();
        made->start();
        if (!engineUntil([&] { return made->catalogLoaded() && engine->firstFrame(); })) return nullptr;
        return made;
    }

    // Lets the player run; the engine reads it about every millisecond.
    bool engineUntil(const std::function<bool()>& condition) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
        while (Clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            main.pump();
            engine->tick();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
};

double threadCpuMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void reportPercentile(benchmark::State& state, std::vector<double>& microseconds) {
    if (microseconds.empty()) return;
    std::sort(microseconds.begin(), microseconds.end());
    const size_t at = std::min(microseconds.size() - 1, microseconds.size() * 99 / 100);
    state.counters["p99_us"] = microseconds[at];
    state.counters["median_us"] = microseconds[microseconds.size() / 2];
    state.counters["max_us"] = microseconds.back();
}

// Ticks of a session in real time, half a second apart as the program's timer runs them, the
// player running between ticks, outside the time; the session's clock follows the real one.
template <class Before, class Tick>
void tickWhilePlaying(benchmark::State& state, Rig& rig, const Before& before, const Tick& tick) {
    std::vector<double> samples;
    std::vector<double> cpu;
    samples.reserve(1024);
    cpu.reserve(1024);
    auto last = Clock::now();
    for (auto _ : state) {
        const auto due = last + std::chrono::milliseconds(500);
        while (Clock::now() < due) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            rig.main.pump();
        }
        const auto now = Clock::now();
        rig.clock.advance(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
        last = now;
        before();
        const auto from = Clock::now();
        const double cpuFrom = threadCpuMicroseconds();
        tick();
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - from).count();
        cpu.push_back(threadCpuMicroseconds() - cpuFrom);
        state.SetIterationTime(us / 1e6);
        samples.push_back(us);
    }
    reportPercentile(state, samples);
    // The main thread's own work in a tick, whatever else the machine runs meanwhile.
    std::sort(cpu.begin(), cpu.end());
    if (!cpu.empty()) state.counters["p99_cpu_us"] = cpu[std::min(cpu.size() - 1, cpu.size() * 99 / 100)];
}

// A started session in the case's state: playing its channel, stalling on it, or playing a
// programme of two hours ago; none when no picture comes.
std::shared_ptr<LiveSession> sessionIn(Rig& rig, Case what) {
    auto session = rig.playing();
    if (!session || what != Case::catchUp) return session;
    const int64_t now = rig.clock.wallMs() / 1000;
    session->playCatchUp(EpgEvent{.epgChannelId = "1",
                                  .startSec = now - 7200,
                                  .endSec = now - 3600,
                                  .title = "Bench",
                                  .hasArchive = true},
                         std::nullopt);
    rig.engine->tick();
    if (!rig.engineUntil([&] { return rig.engine->firstFrame(); })) return nullptr;
    return session;
}

void BM_SessionTick(benchmark::State& state) {
    const auto what = static_cast<Case>(state.range(0));
    bench::OffscreenApplication application;
    Rig rig(what);
    const auto session = sessionIn(rig, what);
    if (!session) return state.SkipWithError("no pictures came");
    // The engine reads the player first, as its own timer does; the session's tick is timed.
    tickWhilePlaying(
        state, rig, [&] { rig.engine->tick(); }, [&] { session->tick(); });
    state.counters["stall_card"] = session->stallCard() ? 1 : 0;
    state.counters["catch_up"] = session->mode() == PlayerSession::Mode::archive ? 1 : 0;
    session->end();
}
BENCHMARK(BM_SessionTick)
    ->ArgName("case")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Iterations(240)
    ->Unit(benchmark::kMicrosecond);

void BM_SessionTick_Reference(benchmark::State& state) {
    const auto what = static_cast<Case>(state.range(0));
    bench::OffscreenApplication application;
    Rig rig(what);
    const auto session = sessionIn(rig, what);
    if (!session) return state.SkipWithError("no pictures came");
    tickWhilePlaying(
        state, rig, [] {}, [&] { rig.engine->tick(); });
    session->end();
}
BENCHMARK(BM_SessionTick_Reference)
    ->ArgName("case")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Iterations(240)
    ->Unit(benchmark::kMicrosecond);

void BM_SessionOpenToFirstFrame(benchmark::State& state) {
    bench::OffscreenApplication application;
    Rig rig;
    const auto session = rig.playing();
    if (!session) return state.SkipWithError("no pictures came");
    for (auto _ : state) {
        const auto from = Clock::now();
        session->playChannel(rig.channel, false);
        if (!rig.engineUntil([&] { return rig.engine->firstFrame(); }))
            return state.SkipWithError("no pictures came");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - from).count());
    }
    session->end();
}
BENCHMARK(BM_SessionOpenToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The first picture of a bare player: its display callback counts it.
struct FirstPicture {
    std::vector<unsigned char> buffer = std::vector<unsigned char>(size_t{1280} * 4 * 720);
    std::mutex lock;
    std::condition_variable arrived;
    bool shown = false;

    static void* lockCallback(void* opaque, void** planes) {
        planes[0] = static_cast<FirstPicture*>(opaque)->buffer.data();
        return nullptr;
    }
    static void displayCallback(void* opaque, void*) {
        auto* self = static_cast<FirstPicture*>(opaque);
        {
            std::lock_guard guard(self->lock);
            self->shown = true;
        }
        self->arrived.notify_one();
    }
    bool wait() {
        std::unique_lock guard(lock);
        return arrived.wait_for(guard, std::chrono::milliseconds(kTimeoutMs), [&] { return shown; });
    }
    void reset() {
        std::lock_guard guard(lock);
        shown = false;
    }
};

void BM_SessionOpenToFirstFrame_Reference(benchmark::State& state) {
    bench::OffscreenApplication application;
    Rig rig;
    FirstPicture sink;
    bench::BareVlc vlc;
    libvlc_video_set_callbacks(vlc.player(), &FirstPicture::lockCallback, nullptr,
                               &FirstPicture::displayCallback, &sink);
    libvlc_video_set_format(vlc.player(), "RV32", 1280, 720, 1280 * 4);
    const auto play = [&] { vlc.play(rig.url); };
    play();
    if (!sink.wait()) return state.SkipWithError("no pictures came");
    for (auto _ : state) {
        const auto from = Clock::now();
        vlc.stop();
        sink.reset();
        play();
        if (!sink.wait()) return state.SkipWithError("no pictures came");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - from).count());
    }
    vlc.stop();
}
BENCHMARK(BM_SessionOpenToFirstFrame_Reference)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel
