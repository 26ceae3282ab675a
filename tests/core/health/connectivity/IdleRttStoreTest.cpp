/*
 * Checks a store of idle round-trip times kept per network, using an in-memory key-value map and a
 * clock set by hand. A recorded time goes into the map as text, "milliseconds;wall time", under a
 * prefix plus the hashed network key, and reading it back applies the age limit. The store, the
 * hashing helper and the tests share one map, so a test can inspect the raw entry that a call
 * leaves behind.
 */
#include "core/health/connectivity/IdleRttStore.h"

#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/health/netpath/SpeedKv.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

constexpr int64_t T = 1'767'225'600'000;
const std::string KEY = "wifi|-|1a2b3c4d";

struct IdleRttFixture : ::testing::Test {
    std::shared_ptr<SpeedMemoryKv> kv = std::make_shared<SpeedMemoryKv>();
    std::shared_ptr<NetKeyPrivacy> privacy = std::make_shared<NetKeyPrivacy>(kv);
    test::ManualClock clock{T};
    // Built from the three members above, so it has to stay declared after them: members are
    // initialised in declaration order.
    IdleRttStore store{kv, privacy, clock};

    std::string storedKey() { return std::string(IdleRttStore::PREFIX) + *privacy->hashed(KEY); }
};

} // namespace

TEST_F(IdleRttFixture, UnknownNetworksAndEmptyTimesStoreNothing) {
    store.record(std::nullopt, 30);
    store.record("?", 30);
    // A key of nothing but white space counts as unknown, just like "?" or no key.
    store.record("  \n", 30);
    store.record(KEY, 0);
    store.record(KEY, -5);
    EXPECT_TRUE(kv->keys(IdleRttStore::PREFIX).empty());
}

TEST_F(IdleRttFixture, RecordsUnderThePrivateIdentifier) {
    store.record(KEY, 30);
    EXPECT_EQ(kv->getString(storedKey()), "30;" + std::to_string(T));
    EXPECT_EQ(kv->keys(IdleRttStore::PREFIX).size(), 1u);
    EXPECT_EQ(kv->getString(std::string(IdleRttStore::PREFIX) + KEY), std::nullopt); // never the plain key
    // The network counts as seen now.
    const auto seen = NetKeyPrivacy::decodeSeen(kv->getString(NetKeyPrivacy::SEEN));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second, T);

    // A second record for the same network replaces both parts of the entry, the time and its
    // stamp.
    clock.setWallMs(T + 5);
    store.record(KEY, 42);
    EXPECT_EQ(kv->getString(storedKey()), "42;" + std::to_string(T + 5));
}

TEST_F(IdleRttFixture, KeptForFourteenDays) {
    store.record(KEY, 30);
    // The limit is inclusive: an age of exactly MAX_AGE_MS is still answered, one millisecond more
    // is not.
    clock.setWallMs(T + IdleRttStore::MAX_AGE_MS);
    EXPECT_EQ(store.get(KEY), 30);
    clock.setWallMs(T + IdleRttStore::MAX_AGE_MS + 1);
    EXPECT_EQ(store.get(KEY), std::nullopt);
    clock.setWallMs(T - 1); // stored in the future
    EXPECT_EQ(store.get(KEY), std::nullopt);
    EXPECT_EQ(store.get(std::nullopt), std::nullopt);
    EXPECT_EQ(store.get("?"), std::nullopt);
}

TEST_F(IdleRttFixture, ClearRemovesOnlyItsOwnKeys) {
    store.record(KEY, 30);
    store.record("eth|-|e3b0c442", 12);
    // An entry outside the prefix, to show that clear() goes by prefix and does not empty the
    // shared map.
    kv->setString("net_speed_ref", "x");
    store.clear();
    EXPECT_TRUE(kv->keys(IdleRttStore::PREFIX).empty());
    EXPECT_EQ(kv->getString("net_speed_ref"), "x");
}

TEST(IdleRttStore, Decode) {
    const struct {
        std::optional<std::string> text;
        std::optional<int64_t> ms;
    } cases[] = {
        {std::nullopt, std::nullopt}, {"30", std::nullopt},  {"30;", std::nullopt},
        {";5", std::nullopt},         {"0;5", std::nullopt}, {"-3;5", std::nullopt},
        {"30;;5", std::nullopt},      {"30;5", 30},          {"x;5", std::nullopt},
        {"30;5x", std::nullopt},      {"+30;5", 30},         {"30;-9223372036854775808", std::nullopt},
    };
    // The current time is 5, so "30;5" has age 0. The last case carries the smallest int64 as its
    // stamp: 5 minus that does not fit in an int64, and the answer must still be nothing, not a
    // wrapped age that looks fresh.
    for (const auto& c : cases)
        EXPECT_EQ(IdleRttStore::decode(c.text, 5, IdleRttStore::MAX_AGE_MS), c.ms)
            << c.text.value_or("(none)");
    EXPECT_EQ(IdleRttStore::encode(30, 5), "30;5");
}

TEST(IdleRttStore, SharedIsReplaceable) {
    const auto before = IdleRttStore::shared();
    ASSERT_NE(before, nullptr);
    auto kv = std::make_shared<SpeedMemoryKv>();
    auto mine = std::make_shared<IdleRttStore>(kv, std::make_shared<NetKeyPrivacy>(kv));
    IdleRttStore::setShared(mine);
    EXPECT_EQ(IdleRttStore::shared(), mine);
    // The shared store outlives the test, so the former one is put back for whatever runs later in
    // this process.
    IdleRttStore::setShared(before);
}
