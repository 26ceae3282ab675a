/*
 * Checks two caches that ask a callback for a value on the first get() and keep the answer, even
 * an absent one, until invalidate() is called. Invalidating asks nothing by itself; the next get()
 * does. The capabilities cache differs in asking a second time when the first answer is absent.
 */
#include "core/health/netpath/NetCapsCache.h"
#include "core/health/netpath/NetworkKeyCache.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace ondrel;

TEST(NetworkKeyCache, ComputesOnceUntilInvalidated) {
    int calls = 0;
    std::optional<std::string> current = "wifi|-|0a0b0c0d";
    NetworkKeyCache cache([&] {
        ++calls;
        return current;
    });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(cache.get(), "wifi|-|0a0b0c0d");
    // The source changes without an invalidate(), so the old key must still come back.
    current = "eth|-|01020304";
    EXPECT_EQ(cache.get(), "wifi|-|0a0b0c0d");
    EXPECT_EQ(calls, 1);

    cache.invalidate();
    EXPECT_EQ(calls, 1) << "invalidating computes nothing";
    EXPECT_EQ(cache.get(), "eth|-|01020304");
    EXPECT_EQ(calls, 2);

    current.reset();
    cache.invalidate();
    EXPECT_EQ(cache.get(), std::nullopt);
    EXPECT_EQ(cache.get(), std::nullopt);
    EXPECT_EQ(calls, 3) << "an absent key is cached too";
}

TEST(NetCapsCache, AsksOnceMoreWhenTheFirstAnswerIsAbsent) {
    const NetCaps online(NetCaps::Kind::caps, true, true);
    // One entry per call; at() would throw on a fifth.
    std::vector<std::optional<NetCaps>> answers{std::nullopt, online, std::nullopt, std::nullopt};
    size_t calls = 0;
    NetCapsCache cache([&] { return answers.at(calls++); });

    EXPECT_EQ(cache.get(), online);
    EXPECT_EQ(calls, 2u);
    EXPECT_EQ(cache.get(), online);
    EXPECT_EQ(calls, 2u);

    cache.invalidate();
    EXPECT_EQ(cache.get(), std::nullopt);
    EXPECT_EQ(calls, 4u) << "two absent answers leave it absent";
    EXPECT_EQ(cache.get(), std::nullopt);
    EXPECT_EQ(calls, 4u);
}
