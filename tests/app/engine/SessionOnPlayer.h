#pragma once

#include "EngineTestSupport.h"
#include "app/engine/AutoEngine.h"
#include "app/engine/PlayerController.h"
#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/prefs/Preferences.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimerSource.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace ondrel::test {

// A session's surroundings over the real player: a loopback server, a catalog with one
// Xtream playlist on it, a manual clock and timers, and the engine.
class SessionOnPlayer : public ::testing::Test {
protected:
    // Lets the real player run, firing the engine's and the session's half-second timers.
    bool tickUntil(const std::function<bool()>& condition) {
        return waitUntil([&] {
            main.pump();
            timers.fireRepeating();
            return condition();
        });
    }

    TempDir dir;
    HttpTestServer server;
    MemoryPreferences preferences;
    ManualClock clock;
    ManualTimerSource timers;
    ManualMainQueue main;
    std::unique_ptr<PlayerController> controller = makeController(preferences, clock);
    AutoEngine engine{*controller, clock, timers};
    std::unique_ptr<CatalogStore> store = [this] {
        std::filesystem::create_directories(dir.path() / "data");
        return std::make_unique<CatalogStore>(dir.path() / "data", clock);
    }();
    Playlist playlist = [this] {
        Playlist p{.name = "Home", .type = "XTREAM", .url = server.url("/"), .createdAt = 1};
        p.id = store->addPlaylist(p);
        return p;
    }();
};

} // namespace ondrel::test
