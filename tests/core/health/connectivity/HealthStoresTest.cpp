#include "core/health/connectivity/HealthStores.h"

#include "core/health/connectivity/IdleRttStore.h"
#include "core/health/http/ProbeSession.h"
#include "core/health/speed/SpeedBackoff.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/prefs/Preferences.h"
#include "tests/support/SpeedTestStandin.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace ondrel;

namespace {

const std::string KEY = "wifi|-|1a2b3c4d";

} // namespace

// The program's stop cuts the shared stores off the preference file: one still held by a late
// caller neither reads nor writes it, even once the preferences are gone.
TEST(HealthStores, StoresUsedAfterTheStopDoNothing) {
    test::TempDir dir;
    const auto file = dir / "preferences.json";
    auto prefs = std::make_unique<FilePreferences>(file);
    std::shared_ptr<SpeedRefStore> speed;
    std::shared_ptr<IdleRttStore> idle;
    std::shared_ptr<SpeedBackoff> backoff;
    {
        const HealthStores stores(*prefs, std::make_shared<ProbeSession>());
        speed = SpeedRefStore::shared();
        idle = IdleRttStore::shared();
        backoff = SpeedProbe::sharedBackoff();
        ASSERT_TRUE(backoff);
        EXPECT_EQ(SpeedProbe::sharedBackoff(*prefs), backoff);
        speed->record(KEY, 48.5, true, false, false);
        idle->record(KEY, 40);
        backoff->onRateLimited(std::string_view("120"));
        EXPECT_EQ(idle->get(KEY), 40);
        EXPECT_TRUE(backoff->blocked());
    }
    const std::string stored = test::readFile(file);
    for (const char* key : {"net_speed_last", "idle_rtt.", "np_salt", "speed_blocked_until"})
        EXPECT_NE(stored.find(key), std::string::npos) << key;

    prefs.reset(); // the program's preferences are gone
    speed->record(KEY, 99, true, false, false);
    speed->clearHistory();
    idle->record(KEY, 77);
    idle->clear();
    backoff->onRateLimited(std::string_view("21600"));
    backoff->onTestStarted();
    EXPECT_FALSE(backoff->blocked()) << "nothing is read after the stop";
    EXPECT_EQ(idle->get(KEY), std::nullopt);
    EXPECT_EQ(test::readFile(file), stored) << "nothing is written after the stop";

    // Whoever asks after the stop gets the in-memory stores of before the start.
    EXPECT_NE(SpeedRefStore::shared(), speed);
    EXPECT_NE(IdleRttStore::shared(), idle);
    EXPECT_EQ(SpeedProbe::sharedBackoff(), nullptr);
}

// The stop cancels a transfer the service holds open and waits for its thread; a transfer asked
// for afterwards never starts.
TEST(HealthStores, TheStopEndsEveryTransfer) {
    test::SpeedTestStandin standin;
    test::SpeedTestStandin::Behaviour silent;
    silent.noAnswer = true;
    standin.setDown(silent);
    std::promise<void> holding;
    standin.setOnHold([&holding] { holding.set_value(); });
    MemoryPreferences prefs;
    const auto session = std::make_shared<ProbeSession>();
    auto stores = std::make_unique<HealthStores>(prefs, session);

    const auto held = session->open(standin.url(SpeedProbe::URL_CHUNK), 60'000);
    held->start();
    ASSERT_EQ(holding.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto stopAt = std::chrono::steady_clock::now();
    stores.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, std::chrono::seconds(2));
    EXPECT_EQ(held->waitResponse(), std::nullopt);

    const auto late = session->open(standin.url(SpeedProbe::URL_CHECK), 60'000);
    late->start();
    EXPECT_EQ(late->waitResponse(), std::nullopt);
    EXPECT_EQ(standin.requestCount(test::SpeedTestStandin::CHECK_PATH), 0u);
}
