#pragma once

#include "core/health/speed/BackgroundSchedule.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/reports/report/LoadedLatencyProbe.h"
#include "tests/core/session/LiveSessionSupport.h"
#include "tests/support/TraceCapture.h"

#include <memory>
#include <string>
#include <vector>

namespace ondrel::test {

// What the stall wiring asked of the report and the speed tests, with answers the test sets.
struct StallPartsLog {
    SpeedProbe::Result fullTest{};
    SpeedProbe::Result background{};
    std::optional<std::string> backgroundError;
    int backgroundRuns = 0;
};

// A session over a network path the test changes, whose speed tests run when the test says.
class LiveStallTest : public LiveSessionTest {
protected:
    static NetPath wifi(std::string gateway = "192.168.1.1") {
        return NetPath{.satisfied = true, .wifi = true, .gateways = {std::move(gateway)}};
    }
    static NetPath lan() {
        return NetPath{.satisfied = true, .wiredEthernet = true, .gateways = {"10.0.0.1"}};
    }
    static NetPath offline() { return NetPath{}; }

    std::shared_ptr<LiveSession> started(const NetPath& path = wifi()) {
        struct Monitor final : NetPathMonitor {
            Monitor(NetPathMonitor::Handler& h, NetPath p)
                : handler(h)
                , path(std::move(p)) {}
            void start(Handler h) override { handler = std::move(h); }
            NetPath currentPath() const override { return path; }
            NetPathMonitor::Handler& handler;
            NetPath path;
        };
        struct Probes final : LiveParts::Probes {
            explicit Probes(StallPartsLog& l)
                : log(l) {}
            StallProbeController::Runner fullTest(std::shared_ptr<const StallShared>) override {
                // The log outlives the session, whose parts a late test must not reach.
                return [&log = log](const std::shared_ptr<SpeedProbe::Handle>&,
                                    const SpeedProbe::LiveCallback&) { return log.fullTest; };
            }
            BackgroundRunner backgroundTest() override {
                return [&log = log](SpeedProbe::Handle& handle) {
                    ++log.backgroundRuns;
                    handle.error = log.backgroundError;
                    return log.background;
                };
            }
            StallPartsLog& log;
        };
        LiveSession::Services s = services();
        s.pathMonitor = [this, path] { return std::make_unique<Monitor>(pathHandler, path); };
        s.spawn = [this](std::function<void()> work) { spawned.post(std::move(work)); };
        s.schedule = &schedule;
        s.processStartWallMs = clock.wallMs() - processUptime;
        s.loadedLatency = [this] { return secondTest; };
        LiveParts parts;
        parts.probes = std::make_unique<Probes>(stalls);
        session = LiveSession::make(engine, *store, epg, playlist, channel("1", 1), std::nullopt,
                                    std::move(s), std::move(parts));
        session->start();
        pump();
        return session;
    }

    // The engine's values change by `change`, then `ms` pass and the session ticks.
    void step(int64_t ms, ScriptedEngine::Step change = {}) {
        engine.atTick(engine.ticks() + 1, std::move(change));
        engine.tick();
        clock.advance(ms);
        session->tick();
        pump();
    }
    // Half a second of pictures; answers the uptime of that progress.
    int64_t progress(int64_t bytes = 0) {
        position += 1;
        StreamInfo info;
        info.readBytes = bytes;
        step(500, {.state = PlaybackState::playing(),
                   .position = position,
                   .firstFrame = true,
                   .streamInfo = info});
        return clock.uptimeMs();
    }
    void path(const NetPath& p) {
        pathHandler(p);
        pump();
    }
    // The speed tests the session started run to their end.
    void runTests() {
        while (spawned.pump() > 0)
            pump();
    }
    size_t decisions() const { return trace.countPrefix("OndrelPlayer K-105: iz="); }

    void TearDown() override {
        runTests();
        LiveSessionTest::TearDown();
    }

    // Declared before the session: its tests hold on to what they were given.
    ManualMainQueue spawned;
    BackgroundSchedule schedule{300'000};
    int64_t processUptime = 0;
    std::optional<LoadedLatencyProbe> secondTest;
    StallPartsLog stalls;
    NetPathMonitor::Handler pathHandler;
    TraceCapture trace;
    std::shared_ptr<LiveSession> session;
    double position = 0;
};

} // namespace ondrel::test
