/*
 * Times one half-second step of a VodSession against a scripted engine and a clock moved by hand,
 * so no real playback or waiting enters the figures. Rig wires up the store, queue, engine and
 * session before the timed loop begins. Both benchmarks then tick the engine and move the clock;
 * the first also ticks the session, so the gap between the two is roughly the session's share.
 */
#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/prefs/Preferences.h"
#include "core/session/vod/VodSession.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimerSource.h"
#include "tests/support/ScriptedEngine.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

// One half-second tick of a film session that plays with two audio tracks, two subtitle
// tracks and its chips, its bookmark saved every 15 s into a real catalog file; beside it the
// scripted engine's own tick alone.
namespace ondrel {
namespace {

MediaTrack track(int id, std::string lang, std::string codec, int channels) {
    MediaTrack t;
    t.id = id;
    // Copied before the next line moves lang away; the other way round the name would come from a
    // moved-from string.
    t.name = lang;
    t.lang = std::move(lang);
    t.codec = std::move(codec);
    t.channels = channels;
    return t;
}

struct Rig {
    test::TempDir dir;
    test::ManualClock clock;
    test::ManualTimerSource timers;
    ManualMainQueue main;
    MemoryPreferences prefs;
    std::unique_ptr<CatalogStore> store;
    test::ScriptedEngine engine{&clock};
    // Declared last, so the rig lets go of the session before the engine, store and queue it was
    // built on are destroyed.
    std::shared_ptr<VodSession> session;

    explicit Rig(bool withSession) {
        std::filesystem::create_directories(dir.path() / "data");
        store = std::make_unique<CatalogStore>(dir.path() / "data", clock);
        StreamInfo info;
        info.video = "h264 1920\u00d71080";
        info.audio = "aac 48000 Hz, ac3 48000 Hz";
        engine.atTick(
            1, test::ScriptedEngine::Step{
                   .state = PlaybackState::playing(),
                   .position = 600,
                   .duration = 5400,
                   .seekable = true,
                   .firstFrame = true,
                   .streamInfo = info,
                   .audioTracks = std::vector<MediaTrack>{track(-1, "", "", 0), track(1, "ger", "aac", 2),
                                                          track(2, "eng", "ac3", 6)},
                   .subtitleTracks = std::vector<MediaTrack>{track(-1, "", "", 0), track(3, "ger", "", 0),
                                                             track(4, "eng", "", 0)},
                   .selectedAudioTrack = 1,
                   .selectedSubtitleTrack = -1,
               });
        // The reference run stops here with session null, so only a rig made with true may use it.
        if (!withSession) return;
        CatalogItem item;
        item.id = "1:vod:7";
        item.name = "Der Film (2019)";
        item.streamUrl = "http://127.0.0.1:9/movie/u/p/7.mp4";
        // The engine pointer has an empty owner: it points at the rig's member without keeping it
        // alive or deleting it. Background work goes onto the main queue and waits there for a
        // pump.
        session = VodSession::make(
            std::shared_ptr<Engine>(std::shared_ptr<Engine>{}, &engine), *store, item, std::nullopt,
            std::nullopt, 0, {},
            VodSession::Services{
                .prefs = prefs,
                .clock = clock,
                .timers = timers,
                .main = main,
                .background = [this](std::function<void()> work) { main.post(std::move(work)); },
                .text = [](std::string_view key) { return std::string(key); },
            });
        session->start();
        main.pump();
    }
};

void BM_VodSessionTick(benchmark::State& state) {
    Rig rig(true);
    for (auto _ : state) {
        rig.engine.tick();
        // At 500 ms a step, the 15 s bookmark interval spans 30 iterations.
        rig.clock.advance(500);
        rig.session->tick();
    }
    benchmark::DoNotOptimize(rig.session->techChips());
}
BENCHMARK(BM_VodSessionTick);

void BM_VodSessionTick_Reference(benchmark::State& state) {
    Rig rig(false);
    for (auto _ : state) {
        rig.engine.tick();
        rig.clock.advance(500);
        benchmark::DoNotOptimize(rig.engine.position());
    }
}
BENCHMARK(BM_VodSessionTick_Reference);

} // namespace
} // namespace ondrel
