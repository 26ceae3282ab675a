#include "app/engine/AutoEngine.h"
#include "app/engine/PlayerController.h"
#include "app/engine/QtTimerSource.h"
#include "app/model/SessionParts.h"
#include "bench/app/BareVlc.h"
#include "bench/app/OffscreenApplication.h"
#include "core/base/Clock.h"
#include "core/base/MainQueue.h"
#include "core/base/WorkerPool.h"
#include "core/catalog/CatalogStore.h"
#include "core/engine/StreamAddress.h"
#include "core/guide/EpgStore.h"
#include "core/health/speed/SpeedBackoff.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/prefs/Preferences.h"
#include "core/session/live/LiveSession.h"
#include "tests/support/TempDir.h"
#include "tools/demo/DemoServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <vector>
#include <vlc/vlc.h>

// The player's hand-offs on the real libVLC over the demo's streams, with the program's real
// timers and clock: how long the main thread is held at a zap, a reopen and a return from a
// catch-up programme to live, and how soon a zap key and an Escape reach the engine's open.
namespace ondrel {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 30000;

double millisecondsSince(SteadyClock::time_point from) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - from).count();
}

// A timer due every millisecond that notes how late it fires: the longest lateness is the
// longest the main thread was held between two of its turns. It also pumps the session's queue.
class LatenessProbe {
public:
    explicit LatenessProbe(ManualMainQueue& main) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this, &main] {
            const auto now = SteadyClock::now();
            const double late = std::chrono::duration<double, std::milli>(now - last_).count() - 1.0;
            worst_ = std::max(worst_, late);
            last_ = now;
            main.pump();
        });
        timer_.start();
    }
    void restart() {
        worst_ = 0;
        last_ = SteadyClock::now();
    }
    double worstMs() const { return worst_; }

private:
    QTimer timer_;
    SteadyClock::time_point last_ = SteadyClock::now();
    double worst_ = 0;
};

// The demo provider in this process with its first language's streams, and a live session of
// three of its channels in one group over the program's own engine, preferences in a file.
struct DemoRig {
    test::TempDir dir;
    demo::DemoServices demo{
        demo::DemoServices::Options{.mediaFolder = std::filesystem::path(ONDREL_DEMO_MEDIA)}};
    std::unique_ptr<FilePreferences> prefs;
    ManualMainQueue main;
    WorkerPool workers{1};
    std::unique_ptr<PlayerController> controller;
    std::unique_ptr<AutoEngine> engine;
    std::unique_ptr<CatalogStore> store;
    std::unique_ptr<EpgStore> epg;
    Playlist playlist{.name = "Demo M3U", .type = "M3U", .url = "http://127.0.0.1", .createdAt = 1};
    std::vector<Channel> channels;
    std::unique_ptr<LatenessProbe> probe;
    QTimer sessionTicker;

    DemoRig() {
        demo.media().prepare(1, [](const std::string&) {});
        prefs = std::make_unique<FilePreferences>(dir.path() / "config" / "preferences.json",
                                                  FilePreferences::Writes::inBackground);
        SpeedProbe::setSharedBackoff(
            std::make_shared<SpeedBackoff>(std::make_shared<SpeedBackoff::MemoryStore>()));
        controller = std::make_unique<PlayerController>(*prefs, Clock::system());
        libvlc_audio_output_set(controller->mp(), "adummy");
        engine = std::make_unique<AutoEngine>(*controller, Clock::system());
        std::filesystem::create_directories(dir.path() / "data");
        store = std::make_unique<CatalogStore>(dir.path() / "data", Clock::system());
        epg = std::make_unique<EpgStore>(dir.path() / "epg.sqlite");
        playlist.id = store->addPlaylist(playlist);
        std::set<std::string> adult;
        for (const demo::DemoCategory& category : demo.catalog().liveCategories)
            if (category.adult) adult.insert(category.id);
        const std::string base = demo.m3u().baseUrl();
        for (const demo::DemoChannel& c : demo.catalog().channels) {
            // The demo answers catch-up addresses only of channels it keeps an archive of.
            if (c.separator || c.language != 0 || c.archiveDays < 1 || adult.contains(c.categoryId)) continue;
            const std::string live = base + "/live/" + std::to_string(c.streamId) + ".ts";
            channels.push_back(Channel{.id = std::to_string(c.streamId),
                                       .playlistId = *playlist.id,
                                       .num = static_cast<int>(channels.size()) + 1,
                                       .name = c.name,
                                       .grp = "Demo",
                                       .streamUrl = live,
                                       .archiveSid = std::to_string(c.streamId),
                                       .archiveDays = c.archiveDays,
                                       .archiveSource = live + "?utc={utc}&lutc={lutc}"});
            if (channels.size() == 3) break;
        }
        store->pool().write([&](db::Connection& c) {
            for (Channel& channel : channels)
                channel.insert(c);
        });
        probe = std::make_unique<LatenessProbe>(main);
    }
    ~DemoRig() { SpeedProbe::setSharedBackoff(nullptr); }

    // Whether the live loop and the recording exist, within three minutes of ffmpeg.
    bool mediaReady() {
        return until(
            [&] {
                return demo.media().hlsSegment(0, demo::DemoMedia::kSegments - 1).status == 200 &&
                       demo.media().archiveSegment(0).status == 200;
            },
            180'000);
    }

    // Runs the main loop until the condition holds; false after the time-out.
    bool until(const std::function<bool()>& condition, int timeoutMs = kTimeoutMs) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!condition()) {
            if (elapsed.elapsed() > timeoutMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
    void runFor(int ms) {
        QElapsedTimer elapsed;
        elapsed.start();
        until([&] { return elapsed.elapsed() >= ms; }, ms + 1000);
    }

    // A started session on the first channel with pictures; none when none come. The session is
    // ticked every half second, as the program's own timer ticks it.
    std::shared_ptr<LiveSession> playing() {
        if (!mediaReady()) return nullptr;
        auto session = LiveSession::make(
            *engine, *store, *epg, playlist, channels.front(), std::nullopt,
            LiveSession::Services{
                .prefs = *prefs,
                .clock = Clock::system(),
                .timers = qtTimers(),
                .main = main,
                .background = [this](std::function<void()> work) { workers.submit(std::move(work)); },
            },
            makeLiveParts(*prefs, Clock::system(), main, workers));
        session->start();
        QObject::connect(&sessionTicker, &QTimer::timeout, [weak = std::weak_ptr<LiveSession>(session)] {
            if (const auto s = weak.lock()) s->tick();
        });
        sessionTicker.start(500);
        if (!until([&] { return session->catalogLoaded() && engine->firstFrame(); })) return nullptr;
        return session;
    }

    bool opened(const std::string& url) const {
        const std::optional<StreamItem>& current = engine->current();
        return current && current->url == url;
    }
    bool openedLive(const Channel& c) const { return opened(StreamAddress::playable(c.streamUrl)); }
    // The channel a zap down moves to from this one.
    const Channel& after(const Channel& c) const {
        for (size_t i = 0; i < channels.size(); ++i)
            if (channels[i].id == c.id) return channels[(i + 1) % channels.size()];
        return channels.front();
    }
    bool pictures() {
        return until([&] { return engine->firstFrame(); });
    }

    // A programme of the channel that began two hours ago and lasted an hour.
    static EpgEvent pastProgramme(const Channel& c) {
        const int64_t now = Clock::system().wallMs() / 1000;
        return EpgEvent{.epgChannelId = c.id,
                        .startSec = now - 7200,
                        .endSec = now - 3600,
                        .title = "Demo",
                        .hasArchive = true};
    }

    // Starts the channel's past programme and seeks into it; false when it shows no pictures.
    bool catchUpAfterSeek(LiveSession& session) {
        session.playCatchUp(pastProgramme(session.channel()), std::nullopt);
        if (!until([&] {
                return session.mode() == PlayerSession::Mode::archive && !openedLive(session.channel());
            }))
            return false;
        if (!pictures()) return false;
        session.archiveScrub(0.5);
        runFor(300);
        return true;
    }
};

void reportSpread(benchmark::State& state, std::vector<double> ms, const std::string& prefix = "") {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters[prefix + "median_ms"] = ms[ms.size() / 2];
    state.counters[prefix + "min_ms"] = ms.front();
    state.counters[prefix + "max_ms"] = ms.back();
}

// The longest the main thread is held during a zap, a reopen of the same channel, the start of a
// catch-up programme and the return from it to live, each waited on to its first picture.
void BM_MainThreadBlock(benchmark::State& state) {
    bench::OffscreenApplication application;
    DemoRig rig;
    const auto session = rig.playing();
    if (!session) return state.SkipWithError("no pictures came");
    std::vector<double> zaps, reopens, exits, all;
    for (auto _ : state) {
        double worst = 0;
        const auto measure = [&](std::vector<double>& into, const std::function<void()>& step,
                                 const std::function<bool()>& done) {
            rig.runFor(200);
            rig.probe->restart();
            step();
            const bool ok = rig.until(done);
            into.push_back(rig.probe->worstMs());
            worst = std::max(worst, rig.probe->worstMs());
            return ok;
        };
        const Channel next = rig.after(session->channel());
        if (!measure(
                zaps, [&] { session->zap(1); },
                [&] { return rig.openedLive(next) && rig.engine->firstFrame(); }))
            return state.SkipWithError("the zap showed no pictures");
        if (!measure(
                reopens, [&] { session->playChannel(session->channel(), false); },
                [&] { return rig.engine->firstFrame(); }))
            return state.SkipWithError("the reopen showed no pictures");
        if (!rig.catchUpAfterSeek(*session)) return state.SkipWithError("the catch-up showed no pictures");
        if (!measure(
                exits, [&] { session->playChannel(session->channel(), false); },
                [&] { return rig.openedLive(session->channel()) && rig.engine->firstFrame(); }))
            return state.SkipWithError("live showed no pictures after the catch-up");
        all.push_back(worst);
        state.SetIterationTime(worst / 1000.0);
    }
    reportSpread(state, all);
    reportSpread(state, zaps, "zap_");
    reportSpread(state, reopens, "reopen_");
    reportSpread(state, exits, "exit_");
    session->end();
}
BENCHMARK(BM_MainThreadBlock)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// The same probe beside an idle main loop, as long as one step of the series above.
void BM_MainThreadBlock_Reference(benchmark::State& state) {
    bench::OffscreenApplication application;
    DemoRig rig;
    if (!rig.mediaReady()) return state.SkipWithError("ffmpeg made no streams");
    std::vector<double> all;
    for (auto _ : state) {
        rig.probe->restart();
        rig.runFor(2000);
        all.push_back(rig.probe->worstMs());
        state.SetIterationTime(rig.probe->worstMs() / 1000.0);
    }
    reportSpread(state, all);
}
BENCHMARK(BM_MainThreadBlock_Reference)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// The time from a key to the engine's open it leads to, each time after `prepare` and with the
// new stream's pictures waited for outside the time.
void timeKeyToOpen(benchmark::State& state, const std::function<bool(DemoRig&, LiveSession&)>& prepare,
                   const std::function<void(LiveSession&)>& key,
                   const std::function<bool(DemoRig&, const LiveSession&)>& opened) {
    bench::OffscreenApplication application;
    DemoRig rig;
    const auto session = rig.playing();
    if (!session) return state.SkipWithError("no pictures came");
    std::vector<double> all;
    for (auto _ : state) {
        if (!prepare(rig, *session)) return state.SkipWithError("the step before the key showed no pictures");
        const auto from = SteadyClock::now();
        key(*session);
        if (!rig.until([&] { return opened(rig, *session); })) return state.SkipWithError("no open");
        const double ms = millisecondsSince(from);
        all.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        if (!rig.pictures()) return state.SkipWithError("the new stream showed no pictures");
    }
    reportSpread(state, all);
    session->end();
}

// A zap key to the engine's open of the next channel: the burst wait and whatever the main
// thread does around it.
void BM_ZapKeyToOpen(benchmark::State& state) {
    std::optional<Channel> next;
    timeKeyToOpen(
        state,
        [&](DemoRig& rig, LiveSession& session) {
            rig.runFor(300);
            next = rig.after(session.channel());
            return true;
        },
        [](LiveSession& session) { session.zap(1); },
        [&](DemoRig& rig, const LiveSession&) { return rig.openedLive(*next); });
}
BENCHMARK(BM_ZapKeyToOpen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Escape in a catch-up programme, after a seek, to the engine's open of the live channel.
void BM_ArchiveExit(benchmark::State& state) {
    timeKeyToOpen(
        state, [](DemoRig& rig, LiveSession& session) { return rig.catchUpAfterSeek(session); },
        // What Escape does in a catch-up programme.
        [](LiveSession& session) { session.playChannel(session.channel(), false); },
        [](DemoRig& rig, const LiveSession& session) { return rig.openedLive(session.channel()); });
}
BENCHMARK(BM_ArchiveExit)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// Bare libVLC's own stop of the same demo stream on the main thread, its first picture shown:
// what a stop on the main thread would hold it for.
void BM_BareVlcStop(benchmark::State& state) {
    bench::OffscreenApplication application;
    DemoRig rig;
    if (!rig.mediaReady()) return state.SkipWithError("ffmpeg made no streams");
    bench::BareVlc vlc;
    std::vector<unsigned char> buffer(size_t{demo::DemoMedia::kWidth} * 4 * demo::DemoMedia::kHeight);
    libvlc_video_set_callbacks(
        vlc.player(),
        [](void* opaque, void** planes) -> void* {
            planes[0] = opaque;
            return nullptr;
        },
        nullptr, nullptr, buffer.data());
    libvlc_video_set_format(vlc.player(), "RV32", demo::DemoMedia::kWidth, demo::DemoMedia::kHeight,
                            demo::DemoMedia::kWidth * 4);
    std::vector<double> all;
    for (auto _ : state) {
        vlc.play(rig.channels.front().streamUrl);
        if (!rig.until([&] { return libvlc_media_player_has_vout(vlc.player()) > 0; }))
            return state.SkipWithError("no pictures came");
        rig.runFor(500);
        const auto from = SteadyClock::now();
        vlc.stop();
        const double ms = millisecondsSince(from);
        all.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    reportSpread(state, all);
}
BENCHMARK(BM_BareVlcStop)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel
