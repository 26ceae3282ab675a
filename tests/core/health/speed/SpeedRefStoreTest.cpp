/*
 * Drives a speed store over an in-memory key-value map, a privacy object with predictable salts,
 * and a clock moved by hand. The tests follow a result from record() through key hashing and the
 * question of which network is current, to three outcomes: a sample in the history, a last figure
 * only, or nothing. They then read the answers back through the store and the raw records through
 * the map. A second store made over the same map stands for a restart. The last test probes from a
 * second thread which locks are held at which moment.
 */
#include "core/health/speed/SpeedRefStore.h"

#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/health/netpath/SpeedKv.h"
#include "tests/support/ManualClock.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using namespace ondrel;
using Level = SpeedReference::Level;

namespace {

constexpr int64_t WALL = 1'767'225'600'000;
constexpr int64_t DAY = 86'400'000;
const std::string NET = "wifi|-|1a2b3c4d";

// Member order matters: store is initialised last because make() uses kv, privacy and wall. The
// lambdas capture this, so a Fixture must stay where it was built and not be copied or moved.
struct Fixture {
    std::shared_ptr<SpeedMemoryKv> kv = std::make_shared<SpeedMemoryKv>();
    int draws = 0;
    // Each salt drawn differs from the last, the same in every run.
    std::shared_ptr<NetKeyPrivacy> privacy =
        std::make_shared<NetKeyPrivacy>(kv, [this](void* buffer, size_t size) {
            std::memset(buffer, 0x11 + draws++, size);
            return true;
        });
    test::ManualClock wall{WALL};
    std::optional<std::string> current = NET;
    // Runs each time the store asks for the current network, before the answer is given. The lock
    // test hooks its probe in here.
    std::function<void()> onCurrentKey;
    std::unique_ptr<SpeedRefStore> store = make();

    // Hands over the kv and privacy pointers as they are now. After replacing f.privacy a test
    // must call make() again, while a change to current is seen at the next question.
    std::unique_ptr<SpeedRefStore> make() {
        return std::make_unique<SpeedRefStore>(kv, privacy, wall, [this] {
            if (onCurrentKey) onCurrentKey();
            return current;
        });
    }
    std::string h(const std::string& key) { return *privacy->hashed(key); }
    // Five tests on two days make a usual speed.
    void usual(const std::string& key, double mbps) {
        // Has to come first: a record for a network other than the current one returns false and
        // adds no sample, so the assertion below would fail.
        current = key;
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(store->record(key, mbps, true, false, false));
            // The samples land 0, 12, 24, 36 and 48 hours after the start, and the clock is left
            // at 60 hours.
            wall.advance(DAY / 2);
        }
    }
};

} // namespace

TEST(SpeedRefStore, StoresOnlySaltedKeys) {
    Fixture f;
    f.usual(NET, 50);
    const std::string hashed = f.h(NET);
    ASSERT_EQ(hashed.size(), 16u);
    // The raw key must not appear in any of the three records, and the hashed one must, so an
    // empty record would not pass either.
    for (const char* key : {"net_speed_ref", "net_speed_last", "np_seen"}) {
        const auto text = f.kv->getString(key);
        ASSERT_TRUE(text) << key;
        EXPECT_EQ(text->find("wifi"), std::string::npos) << key;
        EXPECT_NE(text->find(hashed), std::string::npos) << key;
    }
    EXPECT_EQ(*f.kv->getString("net_speed_last"), hashed + ",50");
    EXPECT_FALSE(f.kv->getBool("net_speed_last_lb_" + hashed));
    EXPECT_EQ(f.store->sampleCount(NET), 5u);
    EXPECT_EQ(f.store->stats(NET)->p50, 50);
    // The limit is 0.6 of the usual speed: 0.6 x 50 = 30 is still normal and 29 is low. A speed
    // that is not a number counts as low.
    EXPECT_EQ(f.store->classify(NET, 30), Level::NORMAL);
    EXPECT_EQ(f.store->classify(NET, 29), Level::LOW);
    EXPECT_EQ(f.store->classify(NET, NAN), Level::LOW);
    EXPECT_EQ(f.store->lastMbpsFor(NET), 50);

    // A new store over the same records reads them back.
    const auto again = f.make();
    EXPECT_EQ(again->sampleCount(NET), 5u);
}

TEST(SpeedRefStore, WithoutASaltNothingIsStored) {
    Fixture f;
    // The random source reports failure, so no salt can be made and no key can be hashed.
    f.privacy = std::make_shared<NetKeyPrivacy>(f.kv, [](void*, size_t) { return false; });
    f.store = f.make();
    EXPECT_FALSE(f.store->record(NET, 50, true, false, false));
    EXPECT_EQ(f.kv->keys(""), std::vector<std::string>{});
}

// Goes through the reasons a result is kept out of the history, with the same store throughout, so
// each expectation depends on the calls before it. The figures rise from 20 to 34 to show which
// call wrote the last one.
TEST(SpeedRefStore, WhatEntersTheHistory) {
    Fixture f;
    // A complete 0: nothing stored, but the network was seen.
    EXPECT_FALSE(f.store->record(NET, 0, true, false, false));
    EXPECT_EQ(f.kv->getString("net_speed_last"), std::nullopt);
    EXPECT_EQ(NetKeyPrivacy::decodeSeen(f.kv->getString("np_seen")).size(), 1u);

    // A lower bound: last figure and flag, no sample.
    EXPECT_FALSE(f.store->record(NET, 20, true, false, true));
    EXPECT_EQ(f.store->lastMbpsFor(NET), 20);
    EXPECT_TRUE(f.store->lastIsLowerBound(NET));
    EXPECT_EQ(f.store->sampleCount(NET), 0u);

    // During a stall, incomplete, or on another network than the watcher's: last figure at most.
    EXPECT_FALSE(f.store->record(NET, 30, true, true, false));
    EXPECT_EQ(f.store->lastMbpsFor(NET), 30);
    // The flag belongs to the last figure: the 30, which is no lower bound, clears what the 20 had
    // set.
    EXPECT_FALSE(f.store->lastIsLowerBound(NET));
    // An incomplete test does not even replace the last figure, so the 30 stays.
    EXPECT_FALSE(f.store->record(NET, 31, false, false, false));
    EXPECT_EQ(f.store->lastMbpsFor(NET), 30);
    f.current = "eth|-|e3b0c442";
    EXPECT_FALSE(f.store->record(NET, 32, true, false, false));
    EXPECT_EQ(f.store->lastMbpsFor(NET), 32);
    // With no current network known, the result cannot be matched to one and adds no sample.
    f.current.reset();
    EXPECT_FALSE(f.store->record(NET, 33, true, false, false));
    EXPECT_EQ(f.store->sampleCount(NET), 0u);

    f.current = NET;
    EXPECT_TRUE(f.store->record(NET, 34, true, false, false));
    EXPECT_EQ(f.store->sampleCount(NET), 1u);
}

TEST(SpeedRefStore, NoKeyGivesTheEmptyAnswer) {
    Fixture f;
    // A missing key, the "?" key and a key of white space are treated alike: writing is refused,
    // and reading answers as for a network without data.
    for (const std::optional<std::string>& key :
         {std::optional<std::string>(), std::optional<std::string>("?"), std::optional<std::string>(" \n")}) {
        EXPECT_FALSE(f.store->record(key, 50, true, false, false));
        EXPECT_FALSE(f.store->lastIsLowerBound(key));
        EXPECT_EQ(f.store->lastMbpsFor(key), std::nullopt);
        EXPECT_EQ(f.store->stats(key), std::nullopt);
        EXPECT_EQ(f.store->classify(key, 50), Level::UNKNOWN);
        EXPECT_EQ(f.store->sampleCount(key), 0u);
    }
    EXPECT_EQ(f.kv->getString("net_speed_last"), std::nullopt);
}

TEST(SpeedRefStore, NinthNetworkPushesOutTheOldest) {
    Fixture f;
    // current stays NET, so these nine calls leave last figures and no samples. The limit met here
    // is therefore the one on last figures, eight networks: 10 goes with the first key, and 11 to
    // 18 remain.
    for (int i = 0; i < 9; ++i)
        f.store->record("eth|-|0000000" + std::to_string(i), 10 + i, true, false, false);
    EXPECT_EQ(f.store->lastMbpsFor("eth|-|00000000"), std::nullopt);
    EXPECT_EQ(f.store->lastMbpsFor("eth|-|00000001"), 11);
    EXPECT_EQ(f.store->lastMbpsFor("eth|-|00000008"), 18);
}

TEST(SpeedRefStore, LastFiguresText) {
    using Last = SpeedRefStore::Last;
    EXPECT_EQ(SpeedRefStore::decodeLast("abc"), Last{});
    EXPECT_EQ(SpeedRefStore::decodeLast(";"), Last{});
    // Each piece fails for its own reason: zero, negative, not a number, no key, the "?" key, a
    // bad percent escape, one field too many. A bad piece is skipped alone.
    EXPECT_EQ(SpeedRefStore::decodeLast("k,0;k,-1;k,x;,5;?,5;%zz,5;k,1,2"), Last{});
    // For a repeated key the later figure wins.
    EXPECT_EQ(SpeedRefStore::decodeLast("a,1.5;a,2.5"), (Last{{"a", 2.5}}));
    // A "|" inside a key is written as %7C and turned back on reading.
    EXPECT_EQ(SpeedRefStore::decodeLast("a%7Cb,3"), (Last{{"a|b", 3}}));
    EXPECT_EQ(SpeedRefStore::encodeLast({{"00112233445566aa", 48.5}, {"a|b", 3}}),
              "00112233445566aa,48.5;a%7Cb,3");
    Last last;
    // putLast refuses the same keys and figures that decoding skips, and leaves the map as it was.
    EXPECT_FALSE(SpeedRefStore::putLast(last, "?", 5));
    EXPECT_FALSE(SpeedRefStore::putLast(last, "k", INFINITY));
    EXPECT_TRUE(SpeedRefStore::putLast(last, "k", 5));
    EXPECT_EQ(last.size(), 1u);
}

TEST(SpeedRefStore, StaleNetworksArePurgedAtTheFirstUse) {
    Fixture f;
    f.usual(NET, 50);
    // current is still NET, and the speed is a lower bound, so the second network gets a last
    // figure and no sample.
    f.store->record("eth|-|e3b0c442", 80, true, false, true);
    const std::string old = f.h(NET);
    // The other network stays fresh; the first is not seen for over 14 days.
    f.wall.advance(NetKeyPrivacy::MAX_AGE_MS);
    f.store->record("eth|-|e3b0c442", 80, true, false, true);
    f.wall.advance(1);
    const auto restarted = f.make();
    // This first call on the new store sets off the purge. The checks on the raw records below
    // rely on it having run.
    EXPECT_EQ(restarted->stats(NET), std::nullopt);
    EXPECT_EQ(restarted->lastMbpsFor(NET), std::nullopt);
    EXPECT_FALSE(f.kv->getBool("net_speed_last_lb_" + old));
    EXPECT_EQ(f.kv->getString("net_speed_ref")->find(old), std::string::npos);
    EXPECT_EQ(f.kv->getString("net_speed_last")->find(old), std::string::npos);
    EXPECT_EQ(restarted->lastMbpsFor("eth|-|e3b0c442"), 80);
}

TEST(SpeedRefStore, ClearHistoryRemovesEveryRecord) {
    Fixture f;
    f.usual(NET, 50);
    f.store->record("eth|-|e3b0c442", 80, true, false, true);
    // Two records the store did not write in this test, which clearing must take along, and one
    // that has to survive it.
    f.kv->setString("st_report_hist", "L|1|x|1");
    f.kv->setString("idle_rtt.0011223344556677", "40;1");
    f.kv->setString("other", "kept");
    // Taken before clearing, because the salt is removed too and the old hash could not be worked
    // out afterwards.
    const std::string before = f.h(NET);
    f.store->clearHistory();
    EXPECT_EQ(f.kv->keys(""), std::vector<std::string>{"other"});
    EXPECT_EQ(f.store->stats(NET), std::nullopt);
    EXPECT_EQ(f.store->lastMbpsFor(NET), std::nullopt);
    // A new salt: the same network gets a new private key.
    f.store->record(NET, 10, true, false, false);
    EXPECT_NE(f.h(NET), "");
    EXPECT_EQ(f.kv->getString("net_speed_ref")->find(before), std::string::npos);
}

// The store's lock is held while the watcher is asked, and the privacy lock is not: the order
// is store, privacy, watcher, and never back.
TEST(SpeedRefStore, LockOrder) {
    Fixture f;
    // Both flags start false, so the test also fails if the watcher is not asked at all.
    bool storeHeld = false;
    bool privacyFree = false;
    f.onCurrentKey = [&] {
        // The probe needs its own thread: try_lock by a thread that already holds the lock
        // succeeds on a recursive mutex and is undefined on a plain one. The join makes the flags
        // safe to read afterwards.
        std::thread other([&] {
            storeHeld = !f.store->lock().try_lock();
            if (!storeHeld) f.store->lock().unlock();
            privacyFree = f.privacy->lock().try_lock();
            if (privacyFree) f.privacy->lock().unlock();
        });
        other.join();
    };
    f.store->record(NET, 50, true, false, false);
    EXPECT_TRUE(storeHeld);
    EXPECT_TRUE(privacyFree);

    // Hashing happens inside the store's lock.
    struct Spy final : SpeedKv {
        std::shared_ptr<SpeedKv> inner;
        std::function<void()> onSalt;
        std::optional<std::string> getString(std::string_view key) override {
            // Reading the salt marks the moment of hashing. Everything else passes straight
            // through to the inner map.
            if (key == NetKeyPrivacy::SALT && onSalt) onSalt();
            return inner->getString(key);
        }
        void setString(std::string_view key, std::optional<std::string> value) override {
            inner->setString(key, std::move(value));
        }
        bool getBool(std::string_view key) override { return inner->getBool(key); }
        void setBool(std::string_view key, bool value) override { inner->setBool(key, value); }
        std::vector<std::string> keys(std::string_view prefix) override { return inner->keys(prefix); }
        void remove(std::string_view key) override { inner->remove(key); }
    };
    auto spy = std::make_shared<Spy>();
    spy->inner = f.kv;
    // No random source is given: the salt drawn for the record above is already in the map behind
    // the spy.
    f.privacy = std::make_shared<NetKeyPrivacy>(spy);
    f.onCurrentKey = {};
    f.store = f.make();
    bool heldWhileHashing = false;
    // Set only after f.store has been replaced, so the probe tries the lock of the new store.
    spy->onSalt = [&] {
        std::thread other([&] {
            heldWhileHashing = !f.store->lock().try_lock();
            if (!heldWhileHashing) f.store->lock().unlock();
        });
        other.join();
    };
    f.store->stats(NET);
    EXPECT_TRUE(heldWhileHashing);
}
