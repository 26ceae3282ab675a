/*
 * Covers how a network gets a key, how the current path is watched, and how keys are made private.
 * A path turns into a key of transport, an optional middle part and a digest of its gateways;
 * NetPathWatch answers from the latest path, which a monitor delivers. NetKeyPrivacy hashes the
 * key with a salt kept in a SpeedKv under np_salt, and records when networks were last seen under
 * np_seen. The fakes let the tests control the order of updates and reads.
 */
#include "core/health/netpath/NetCaps.h"
#include "core/health/netpath/NetKey.h"
#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/health/netpath/NetPathWatch.h"
#include "core/health/netpath/NetworkKey.h"
#include "core/health/netpath/SpeedKv.h"
#include "core/prefs/Preferences.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

using namespace ondrel;

namespace {

NetPath wifiPath(std::vector<std::string> gateways) {
    NetPath p;
    p.satisfied = true;
    p.wifi = true;
    p.gateways = std::move(gateways);
    return p;
}

// A monitor the test drives: it hands out its current path and delivers updates on demand.
class FakeMonitor final : public NetPathMonitor {
public:
    explicit FakeMonitor(NetPath current, std::atomic<int>* starts = nullptr)
        : current_(std::move(current))
        , starts_(starts) {}
    void start(Handler handler) override {
        handler_ = std::move(handler);
        if (starts_) ++*starts_;
    }
    NetPath currentPath() const override { return current_; }
    // start() must have run first, as that is what sets the handler. The path goes to the handler
    // in the caller's thread, and currentPath() keeps giving the original one.
    void deliver(const NetPath& path) { handler_(path); }

private:
    NetPath current_;
    std::atomic<int>* starts_;
    Handler handler_;
};

// Over another store; a reader that finds no salt waits a while for a second one to find none
// too, so that two salts would be drawn if the reads were not serialised.
class RacingKv final : public SpeedKv {
public:
    explicit RacingKv(SpeedKv& inner)
        : inner_(inner) {}
    std::optional<std::string> getString(std::string_view key) override {
        auto value = inner_.getString(key);
        if (key == "np_salt" && !value) {
            ++emptyReads_;
            // The limit on the rounds is what lets a serialised run go on: there the second reader
            // cannot arrive while the first one waits here, so the loop gives up and returns the
            // empty result.
            for (int i = 0; i < 100'000 && emptyReads_ < 2; ++i)
                std::this_thread::yield();
        }
        return value;
    }
    void setString(std::string_view key, std::optional<std::string> value) override {
        if (key == "np_salt" && value) ++saltsStored;
        inner_.setString(key, std::move(value));
    }
    bool getBool(std::string_view key) override { return inner_.getBool(key); }
    void setBool(std::string_view key, bool value) override { inner_.setBool(key, value); }
    std::vector<std::string> keys(std::string_view prefix) override { return inner_.keys(prefix); }
    void remove(std::string_view key) override { inner_.remove(key); }

    std::atomic<int> saltsStored = 0;

private:
    SpeedKv& inner_;
    std::atomic<int> emptyReads_ = 0;
};

// A monitor whose thread hands over a newer path the moment it starts.
class EagerMonitor final : public NetPathMonitor {
public:
    EagerMonitor(NetPath current, NetPath newer)
        : current_(std::move(current))
        , newer_(std::move(newer)) {}
    // The handler runs inside start(), before it returns. A watch that afterwards put in
    // currentPath() without a check would fall back to the older path.
    void start(Handler handler) override { handler(newer_); }
    NetPath currentPath() const override { return current_; }

private:
    NetPath current_;
    NetPath newer_;
};

} // namespace

TEST(NetworkKey, Of) {
    EXPECT_EQ(NetworkKey::of("eth", std::nullopt, {}), "eth|-|e3b0c442");
    EXPECT_EQ(NetworkKey::of("wifi", std::nullopt, {"192.168.1.1"}), "wifi|-|c5eb5a4c");
    EXPECT_EQ(NetworkKey::of("wifi", std::nullopt, {"192.168.1.1", "10.0.0.1"}), "wifi|-|dd646e98");
    EXPECT_EQ(NetworkKey::of("wifi", std::nullopt, {"10.0.0.1", "192.168.1.1"}), "wifi|-|dd646e98");
    EXPECT_EQ(NetworkKey::of("wifi", "x", {}), "wifi|x|e3b0c442");
    EXPECT_EQ(NetworkKey::of("wifi", std::nullopt, {"ab", "a"}), "wifi|-|e084fe57"); // a prefix first
    // UTF-16 order puts a surrogate pair before U+FF5E, unlike UTF-8 byte order.
    EXPECT_EQ(NetworkKey::of("wifi", std::nullopt, {"～", "😀"}), "wifi|-|dcc1fde2");
}

// A change needs two known keys that differ. An old key of "?" or an absent key on either side
// leaves nothing to compare, and the answer is no change.
TEST(NetChange, Changed) {
    EXPECT_FALSE(NetChange::changed(std::string_view("?"), std::string_view("wifi|-|1a2b3c4d")));
    EXPECT_FALSE(NetChange::changed(std::nullopt, std::string_view("wifi|-|1a2b3c4d")));
    EXPECT_FALSE(NetChange::changed(std::string_view("wifi|-|1a2b3c4d"), std::nullopt));
    EXPECT_TRUE(NetChange::changed(std::string_view("wifi|-|1a2b3c4d"), std::string_view("eth|-|e3b0c442")));
    EXPECT_FALSE(
        NetChange::changed(std::string_view("wifi|-|1a2b3c4d"), std::string_view("wifi|-|1a2b3c4d")));
}

TEST(NetPathWatch, KeyAndFactsOfAPath) {
    NetPath down = wifiPath({"192.168.1.1"});
    // Without a satisfied path there is no key, even though the gateway is still listed. A
    // satisfied path with no gateways does have one.
    down.satisfied = false;
    EXPECT_EQ(NetPathWatch::keyOf(down), std::nullopt);
    EXPECT_EQ(NetPathWatch::keyOf(wifiPath({})), "wifi|-|e3b0c442");
    NetPath both = wifiPath({"192.168.1.1"});
    // With all three flags set wifi wins. Taking the flags away one by one shows the order: wifi,
    // eth, cell, then other.
    both.wiredEthernet = true;
    both.cellular = true;
    EXPECT_EQ(NetPathWatch::transportOf(both), "wifi");
    both.wifi = false;
    EXPECT_EQ(NetPathWatch::transportOf(both), "eth");
    both.wiredEthernet = false;
    EXPECT_EQ(NetPathWatch::transportOf(both), "cell");
    both.cellular = false;
    EXPECT_EQ(NetPathWatch::transportOf(both), "other");
    NetPath expensive;
    expensive.expensive = true;
    NetPath constrained;
    constrained.constrained = true;
    EXPECT_TRUE(NetPathWatch::meteredOf(expensive));
    EXPECT_TRUE(NetPathWatch::meteredOf(constrained));
    EXPECT_FALSE(NetPathWatch::meteredOf(NetPath{}));
}

TEST(NetPathWatch, UpdatesAreSeenByTheNextReader) {
    NetPathWatch watch;
    EXPECT_EQ(watch.key(), std::nullopt);
    EXPECT_FALSE(watch.online());
    NetPath path = wifiPath({"192.168.1.1"});
    // The key names one transport, wifi here, while ethernet() reports its flag separately, so
    // both can hold at once.
    path.wiredEthernet = true;
    path.expensive = true;
    watch.update(path);
    EXPECT_EQ(watch.key(), "wifi|-|c5eb5a4c");
    EXPECT_TRUE(watch.online());
    EXPECT_TRUE(watch.ethernet());
    EXPECT_TRUE(watch.metered());
    path.satisfied = false;
    watch.update(path);
    EXPECT_EQ(watch.key(), std::nullopt);
    EXPECT_FALSE(watch.online());
}

TEST(NetPathWatch, StartsItsMonitorOnceOnFirstRead) {
    std::atomic<int> starts = 0;
    FakeMonitor* monitor = nullptr;
    NetPathWatch watch([&] {
        auto made = std::make_unique<FakeMonitor>(wifiPath({"10.0.0.1", "192.168.1.1"}), &starts);
        // The watch owns the monitor; this plain pointer is good for as long as the watch lives.
        monitor = made.get();
        return made;
    });
    EXPECT_EQ(starts, 0);
    // The first read makes and starts the monitor. The explicit start() below finds it running and
    // leaves the count at 1.
    EXPECT_EQ(watch.key(), "wifi|-|dd646e98"); // the monitor's current path
    EXPECT_EQ(watch.online(), true);
    watch.start();
    EXPECT_EQ(starts, 1);
    NetPath eth;
    eth.satisfied = true;
    eth.wiredEthernet = true;
    monitor->deliver(eth);
    EXPECT_EQ(watch.key(), "eth|-|e3b0c442");
    EXPECT_TRUE(watch.ethernet());
}

TEST(NetPathWatch, ANewerPathFromTheMonitorIsNotOverwritten) {
    NetPath eth;
    eth.satisfied = true;
    eth.wiredEthernet = true;
    NetPathWatch watch([&] { return std::make_unique<EagerMonitor>(wifiPath({"192.168.1.1"}), eth); });
    EXPECT_EQ(watch.key(), "eth|-|e3b0c442");
    EXPECT_TRUE(watch.ethernet());
}

TEST(NetPathWatch, ConcurrentReaders) {
    NetPathWatch watch([] { return std::make_unique<FakeMonitor>(wifiPath({})); });
    std::vector<std::thread> readers;
    std::atomic<int> right = 0;
    for (int i = 0; i < 8; ++i)
        readers.emplace_back([&] {
            for (int j = 0; j < 200; ++j) {
                // The first reads race to start the monitor, and none may return before its path
                // is in place. The updates write the same path again, so the key must not vary: 8
                // threads × 200 reads = 1600.
                if (watch.key() == std::optional<std::string>("wifi|-|e3b0c442")) ++right;
                watch.update(wifiPath({}));
            }
        });
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(right, 1600);
}

TEST(NetPathWatch, SharedWatcherUsesTheInstalledMonitor) {
    // The shared watcher is one object for the whole process, so the factory goes in before the
    // read below.
    NetPathWatch::installSharedMonitor(
        [] { return std::make_unique<FakeMonitor>(wifiPath({"192.168.1.1"})); });
    EXPECT_EQ(NetPathWatch::shared().key(), "wifi|-|c5eb5a4c");
    EXPECT_EQ(&NetPathWatch::shared(), &NetPathWatch::shared());
}

// The result is 16 hex digits that depend on nothing but the salt and the key. Fixed values hold
// it still, because hashes stored earlier would no longer match if the calculation changed.
TEST(NetKeyPrivacy, Hash) {
    EXPECT_EQ(NetKeyPrivacy::hash("00112233445566778899aabbccddeeff", "wifi|-|1a2b3c4d"), "e449e0922b1ac227");
    EXPECT_EQ(NetKeyPrivacy::hash("", "wifi|-|1a2b3c4d"), "b4aeea60b9265b8f");
}

TEST(NetKeyPrivacy, SaltIsMadeOnceAndKept) {
    auto kv = std::make_shared<SpeedMemoryKv>();
    NetKeyPrivacy privacy(kv);
    const std::string salt = privacy.salt().value_or("");
    EXPECT_EQ(salt.size(), 32u);
    EXPECT_EQ(salt.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(kv->getString("np_salt"), salt);
    EXPECT_EQ(privacy.salt(), salt);
    const auto first = privacy.hashed("wifi|-|1a2b3c4d");
    EXPECT_EQ(first, NetKeyPrivacy::hash(salt, "wifi|-|1a2b3c4d"));
    EXPECT_EQ(privacy.hashed("wifi|-|1a2b3c4d"), first);
    // A new salt after clearing: the network gets a new hash.
    privacy.clearAll();
    // Clearing removes the salt and draws no new one; the next hashed() does that.
    EXPECT_EQ(kv->getString("np_salt"), std::nullopt);
    EXPECT_NE(privacy.hashed("wifi|-|1a2b3c4d"), first);
}

// An empty salt would let anyone recompute the hashes: it is left as it is, no new one is drawn,
// and no known key gets a private form.
TEST(NetKeyPrivacy, AnEmptyStoredSaltIsNotUsed) {
    auto kv = std::make_shared<SpeedMemoryKv>();
    kv->setString("np_salt", "");
    NetKeyPrivacy privacy(kv);
    EXPECT_EQ(privacy.salt(), std::nullopt);
    EXPECT_EQ(privacy.hashed("wifi|-|1a2b3c4d"), std::nullopt);
    EXPECT_EQ(kv->getString("np_salt"), "");
    EXPECT_EQ(privacy.hashed("?"), "?"); // not a network: unchanged as before
}

TEST(NetKeyPrivacy, NoSaltWhenTheRandomSourceFails) {
    auto kv = std::make_shared<SpeedMemoryKv>();
    int asked = 0;
    // This source reports failure, so its buffer must not be used: nothing is stored and the key
    // gets no private form.
    NetKeyPrivacy privacy(kv, [&](void*, size_t size) {
        ++asked;
        EXPECT_EQ(size, 16u);
        return false;
    });
    EXPECT_EQ(privacy.salt(), std::nullopt);
    EXPECT_EQ(privacy.hashed("wifi|-|1a2b3c4d"), std::nullopt);
    EXPECT_EQ(kv->getString("np_salt"), std::nullopt);
    EXPECT_EQ(asked, 2); // asked again on the next need
}

TEST(NetKeyPrivacy, SaltBytesFromTheSource) {
    auto kv = std::make_shared<SpeedMemoryKv>();
    NetKeyPrivacy privacy(kv, [](void* buffer, size_t size) {
        auto* bytes = static_cast<unsigned char*>(buffer);
        // Byte i is i × 17, so 0, 17, 34 up to 255 become 00, 11, 22 up to ff.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<unsigned char>(i * 17);
        return true;
    });
    EXPECT_EQ(privacy.salt(), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(privacy.hashed("wifi|-|1a2b3c4d"), "e449e0922b1ac227");
}

// The speed history and the idle round trips each have a privacy object over the same
// preferences; their first hashings at the same moment must agree on one salt.
TEST(NetKeyPrivacy, TwoObjectsDrawingTheFirstSaltAtOnce) {
    test::TempDir dir;
    std::string salt;
    std::string first;
    std::string second;
    {
        // The inner block destroys the preferences before the file is opened again, so the salt
        // checked below has been read from disk.
        FilePreferences prefs(dir / "preferences.json");
        SpeedDefaultsKv stored(prefs);
        auto racing = std::make_shared<RacingKv>(stored);
        NetKeyPrivacy history(racing);
        NetKeyPrivacy idle(racing);
        // Holds both threads until each is ready, so that their first hashings overlap as much as
        // possible.
        std::latch ready(2);
        std::thread a([&] {
            ready.arrive_and_wait();
            first = history.hashed("wifi|-|1a2b3c4d").value_or("");
        });
        std::thread b([&] {
            ready.arrive_and_wait();
            second = idle.hashed("wifi|-|1a2b3c4d").value_or("");
        });
        a.join();
        b.join();
        // Storing two salts would leave one thread's hash made with a salt that was then
        // overwritten, and no later hash could match it.
        EXPECT_EQ(racing->saltsStored, 1);
    }
    FilePreferences reopened(dir / "preferences.json");
    salt = reopened.text("np_salt").value_or("");
    ASSERT_EQ(salt.size(), 32u);
    EXPECT_EQ(first, NetKeyPrivacy::hash(salt, "wifi|-|1a2b3c4d"));
    EXPECT_EQ(second, first);
}

TEST(NetKeyPrivacy, UnknownKeysAreNotHashed) {
    NetKeyPrivacy privacy(std::make_shared<SpeedMemoryKv>());
    EXPECT_EQ(privacy.hashed(std::nullopt), std::nullopt);
    EXPECT_EQ(privacy.hashed("?"), "?");
    EXPECT_EQ(privacy.hashed(" "), " ");
}

TEST(NetKeyPrivacy, Touch) {
    auto kv = std::make_shared<SpeedMemoryKv>();
    NetKeyPrivacy privacy(kv);
    for (const std::optional<std::string>& unusable :
         {std::optional<std::string>("?"), std::optional<std::string>(" "), std::optional<std::string>()})
        privacy.touch(unusable, 5);
    EXPECT_EQ(kv->getString("np_seen"), std::nullopt);
    privacy.touch("a", 1);
    privacy.touch("b", 2);
    privacy.touch("a", 3);
    // Touching a again moves it behind b, which keeps the list ordered from least to most recently
    // touched.
    EXPECT_EQ(kv->getString("np_seen"), "b,2;a,3");
    // With a and b this makes 17 networks, one more than the 16 that are kept. b is first in the
    // list, so it goes.
    for (int i = 0; i < 15; ++i)
        privacy.touch("n" + std::to_string(i), 10 + i);
    const auto seen = NetKeyPrivacy::decodeSeen(kv->getString("np_seen"));
    ASSERT_EQ(seen.size(), 16u);
    EXPECT_EQ(seen.front().first, "a"); // the 17th network pushed out b
    EXPECT_EQ(seen.back().first, "n14");
}

TEST(NetKeyPrivacy, TakeStale) {
    auto kv = std::make_shared<SpeedMemoryKv>();
    NetKeyPrivacy privacy(kv);
    const int64_t now = 2'000'000'000'000;
    // Stale means older than MAX_AGE_MS: an entry of exactly that age stays, and one a millisecond
    // older is taken.
    privacy.touch("old", now - NetKeyPrivacy::MAX_AGE_MS - 1);
    privacy.touch("edge", now - NetKeyPrivacy::MAX_AGE_MS);
    privacy.touch("new", now);
    EXPECT_EQ(privacy.takeStale(now), std::set<std::string>{"old"});
    EXPECT_EQ(kv->getString("np_seen"),
              "edge," + std::to_string(now - NetKeyPrivacy::MAX_AGE_MS) + ";new," + std::to_string(now));
    EXPECT_TRUE(privacy.takeStale(now).empty());
    kv->setString("np_seen", "x,abc"); // nothing stale: the text is left as it is
    EXPECT_TRUE(privacy.takeStale(now).empty());
    EXPECT_EQ(kv->getString("np_seen"), "x,abc");
}

TEST(NetKeyPrivacy, DecodeSeen) {
    using Seen = NetKeyPrivacy::Seen;
    // Of two entries with the same name the later one counts, with its place as well as its time,
    // as a,1;b,2;a,3 shows by giving b then a.
    EXPECT_EQ(NetKeyPrivacy::decodeSeen("a,5;a,7"), (Seen{{"a", 7}}));
    EXPECT_EQ(NetKeyPrivacy::decodeSeen("a;a,x;b,9"), (Seen{{"b", 9}}));
    EXPECT_EQ(NetKeyPrivacy::decodeSeen(",5"), (Seen{{"", 5}}));
    // An entry needs exactly one comma and a whole number after it. a has no number and b has a
    // comma too many, so both are left out, while a sign is accepted.
    EXPECT_EQ(NetKeyPrivacy::decodeSeen("a,;b,1,2;c,+3;d,-4"), (Seen{{"c", 3}, {"d", -4}}));
    EXPECT_EQ(NetKeyPrivacy::decodeSeen("a,1;b,2;a,3"), (Seen{{"b", 2}, {"a", 3}}));
    EXPECT_TRUE(NetKeyPrivacy::decodeSeen(std::nullopt).empty());
    EXPECT_TRUE(NetKeyPrivacy::decodeSeen(" \n").empty());
    EXPECT_EQ(NetKeyPrivacy::encodeSeen(Seen{{"b", 2}, {"a", 3}}), "b,2;a,3");
    EXPECT_EQ(NetKeyPrivacy::encodeSeen({}), "");
}

TEST(SpeedKv, MemoryStore) {
    SpeedMemoryKv kv;
    EXPECT_EQ(kv.getString("a"), std::nullopt);
    EXPECT_FALSE(kv.getBool("a"));
    kv.setString("a", "x");
    kv.setBool("b", true);
    EXPECT_EQ(kv.getString("a"), "x");
    EXPECT_FALSE(kv.getBool("a")); // a text is no flag
    EXPECT_TRUE(kv.getBool("b"));
    EXPECT_EQ(kv.getString("b"), std::nullopt);
    kv.setString("ab", "y");
    auto keys = kv.keys("a");
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "ab"}));
    // Setting no value removes the key just as remove() does, which leaves ab for the empty
    // prefix, and that prefix matches any key.
    kv.setString("a", std::nullopt);
    kv.remove("b");
    EXPECT_EQ(kv.keys(""), std::vector<std::string>{"ab"});
}

TEST(SpeedKv, PreferencesStore) {
    MemoryPreferences prefs;
    SpeedDefaultsKv kv(prefs);
    kv.setString("np_salt", "abc");
    kv.setBool("flag", true);
    // Written past the adapter, to show that both sides use the same names and that keys() filters
    // by prefix.
    prefs.set("net_speed_last_lb_1", std::string("1"));
    prefs.set("other", std::string("2"));
    EXPECT_EQ(prefs.text("np_salt"), "abc");
    EXPECT_EQ(kv.getString("np_salt"), "abc");
    EXPECT_TRUE(kv.getBool("flag"));
    EXPECT_FALSE(kv.getBool("missing"));
    EXPECT_EQ(kv.keys("net_speed_last_lb_"), std::vector<std::string>{"net_speed_last_lb_1"});
    kv.setString("np_salt", std::nullopt);
    EXPECT_FALSE(prefs.contains("np_salt"));
    kv.remove("flag");
    EXPECT_FALSE(prefs.contains("flag"));
}

TEST(NetCaps, Fields) {
    const NetCaps caps(NetCaps::Kind::caps, true, false);
    EXPECT_EQ(caps.kind(), NetCaps::Kind::caps);
    EXPECT_TRUE(caps.hasInternet());
    EXPECT_FALSE(caps.validated());
    // The flags are equal, so the kind alone makes the two differ.
    EXPECT_NE(caps, NetCaps(NetCaps::Kind::offline, true, false));
}
