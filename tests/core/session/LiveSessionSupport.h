#pragma once

#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/db/Database.h"
#include "core/guide/EpgStore.h"
#include "core/guide/ServerClock.h"
#include "core/health/stall/StallChannelId.h"
#include "core/prefs/Preferences.h"
#include "core/session/live/LiveSession.h"
#include "core/session/refusal/SessionContainers.h"
#include "core/session/refusal/SessionRefusals.h"
#include "core/session/copies/CopyParts.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimerSource.h"
#include "tests/support/ScriptedEngine.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace ondrel::test {

// What the session asked of its later parts, as lines, with answers the test sets.
struct PartsLog {
    std::vector<std::string> lines;
    std::map<std::string, std::string> memory;     // channel id -> remembered copy
    std::map<std::string, std::string> containers; // address -> switched address
    std::vector<Channel> alternatives;
};

inline LiveParts recordingParts(PartsLog& log) {
    struct Failover final : LiveParts::Failover {
        explicit Failover(PartsLog& l)
            : log(l) {}
        void seed(const std::string& url) override { log.lines.push_back("seed " + url); }
        std::optional<std::string> memory(const std::string& id) override {
            const auto found = log.memory.find(id);
            return found == log.memory.end() ? std::nullopt : std::optional<std::string>(found->second);
        }
        PartsLog& log;
    };
    struct Containers final : LiveParts::Containers {
        explicit Containers(PartsLog& l)
            : log(l) {}
        std::string urlFor(int64_t, const std::string&, const std::string& url) override {
            const auto found = log.containers.find(url);
            return found == log.containers.end() ? url : found->second;
        }
        PartsLog& log;
    };
    struct Families final : LiveParts::Families {
        explicit Families(PartsLog& l)
            : log(l) {}
        std::vector<Channel> familyAlts(const Channel&) override { return log.alternatives; }
        PartsLog& log;
    };
    LiveParts parts;
    parts.failover = std::make_unique<Failover>(log);
    parts.containers = std::make_unique<Containers>(log);
    parts.families = std::make_unique<Families>(log);
    return parts;
}

inline StreamInfo described(std::string video, std::string audio) {
    StreamInfo info;
    info.video = std::move(video);
    info.audio = std::move(audio);
    return info;
}

// A session over the scripted engine, a real catalog and guide in a temporary folder, timers
// and both threads driven by hand.
class LiveSessionTest : public ::testing::Test {
protected:
    // Programmes of one guide channel, as an import leaves them.
    void storeGuide(const std::vector<EpgEvent>& events) {
        std::unordered_set<std::string> seen;
        epg.writeBatch(events, seen);
    }

    Channel channel(const std::string& id, int64_t num, std::optional<std::string> group = "News") const {
        return Channel{.id = id,
                       .playlistId = playlist.id.value_or(0),
                       .num = num,
                       .name = "Channel " + id,
                       .grp = std::move(group),
                       .streamUrl = "http://127.0.0.1:9/live/u/p/" + id + ".ts",
                       .catOrder = num};
    }

    void storeChannels(const std::vector<Channel>& channels) {
        store->pool().write([&](db::Connection& c) {
            for (Channel ch : channels) {
                ch.playlistId = *playlist.id;
                ch.insert(c);
            }
        });
    }

    LiveSession::Services services() {
        return LiveSession::Services{
            .prefs = *prefs,
            .clock = clock,
            .timers = timers,
            .main = main,
            .background = [this](std::function<void()> work) { background.post(std::move(work)); },
            .pathMonitor = {},
            .keepAwake =
                [this](const void* owner, bool hold) {
                    if (hold) {
                        awake.insert(owner);
                    } else {
                        awake.erase(owner);
                    }
                },
            .serverClock = &serverClock,
        };
    }

    // The copy, refusal and container rules the program gives a session; the non-media probe's
    // work goes to `probes`.
    LiveParts programParts(ManualMainQueue& probes, SessionContainers** containers = nullptr) {
        LiveParts parts;
        CopyParts::install(parts, *prefs, clock);
        parts.refusals = std::make_unique<SessionRefusals>(
            *prefs, clock, [](std::string_view id) { return StallChannelId::of(id); });
        auto made = std::make_unique<SessionContainers>(
            *prefs, SessionContainers::Services{
                        .clock = clock,
                        .http = net::HttpClient{},
                        .background = [&probes](std::function<void()> work) { probes.post(std::move(work)); },
                        .main = [this](std::function<void()> work) { main.post(std::move(work)); },
                        .systemLog = [](const std::string&) {},
                    });
        if (containers) *containers = made.get();
        parts.containers = std::move(made);
        return parts;
    }

    std::shared_ptr<LiveSession> make(const Channel& c, std::optional<EpgEvent> archive = std::nullopt) {
        return LiveSession::make(engine, *store, epg, playlist, c, archive, services(), recordingParts(log));
    }

    // Runs the background work and what it hands back until nothing is left.
    void pump() {
        while (background.pump() + main.pump() > 0) {
        }
    }

    // One half-second: the engine reads the player, then the session's timer fires.
    void halfSecond() {
        engine.tick();
        clock.advance(500);
        timers.advance(std::chrono::milliseconds(500));
    }

    std::vector<std::string> opens() const {
        std::vector<std::string> out;
        for (const std::string& call : engine.callTexts())
            if (call.starts_with("open ")) out.push_back(call);
        return out;
    }

    void TearDown() override { pump(); }

    // Declared first: sessions that queued work hold on to them until the queues go.
    std::set<const void*> awake;
    PartsLog log;
    TempDir dir;
    ManualClock clock;
    // The servers' time is the device's: no sample moves it.
    ServerClock serverClock{clock};
    ManualTimerSource timers;
    ManualMainQueue main;
    ManualMainQueue background;
    std::unique_ptr<Preferences> prefs = std::make_unique<MemoryPreferences>();
    std::unique_ptr<CatalogStore> store = [this] {
        std::filesystem::create_directories(dir.path() / "data");
        return std::make_unique<CatalogStore>(dir.path() / "data", clock);
    }();
    EpgStore epg{dir.path() / "epg.sqlite"};
    ScriptedEngine engine{&clock};
    Playlist playlist = [this] {
        Playlist p{.name = "Home", .type = "XTREAM", .url = "http://127.0.0.1:9", .createdAt = 1};
        p.id = store->addPlaylist(p);
        return p;
    }();
};

} // namespace ondrel::test
