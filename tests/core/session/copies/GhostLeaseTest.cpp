/*
 * Checks how addresses are matched to a provider account and how a refusal shortly after the own
 * connection closed is told from a real one. An address is reduced to a key of host and account,
 * and two addresses with equal keys are on the same account. On that rest the choice to wait
 * instead of switching to another copy and the choice to keep the breaker closed.
 */
#include "core/session/copies/GhostLease.h"

#include "core/session/copies/GhostRule.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(GhostLeaseTest, ProviderKey) {
    struct Case {
        const char* url;
        std::optional<std::string> key;
    };
    // Host letters are lowered and a port is dropped only when it is the default of its scheme, so
    // 80 stays with https. The password never enters the key. Without live, movie or series in
    // front, the first part counts as account only if the last is a number: 1234.ts gives acc,
    // news.ts gives none. A missing scheme or host, or a port that is no number, gives no key.
    const Case cases[] = {
        {"http://TV.Example:80/live/acc/pw1/1.ts", "tv.example|acc"},
        {"http://tv.example/live/acc/pw2/2.ts", "tv.example|acc"},
        {"http://tv.example:8080/live/acc/pw/1.ts", "tv.example:8080|acc"},
        {"http://tv.example:8081/live/acc/pw/1.ts", "tv.example:8081|acc"},
        {"https://tv.example:443/movie/acc/pw/7.mkv", "tv.example|acc"},
        {"HTTPS://tv.example:80/series/acc/pw/7.mkv", "tv.example:80|acc"},
        {"rtsp://tv.example:554/live/acc/pw/1", "tv.example:554|acc"},
        {"http://tv.example/acc/pw/1234.ts", "tv.example|acc"},
        {"http://tv.example/acc/pw/1234", "tv.example|acc"},
        {"http://tv.example/acc/pw/news.ts", "tv.example|"},
        {"http://tv.example/hls/index.m3u8", "tv.example|"},
        {"http://user:pw@tv.example:8080/live/acc/pw/1.ts?token=1", "tv.example:8080|acc"},
        {"  http://tv.example/live/acc/pw/1.ts\n", "tv.example|acc"},
        {"http:///live/acc/pw/1.ts", std::nullopt},
        {"tv.example/live/acc/pw/1.ts", std::nullopt},
        {"http://tv.example:port/live/acc/pw/1.ts", std::nullopt},
        {"http://tv example/live/acc/pw/1.ts", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GhostLease::providerKey(std::string_view(c.url)), c.key) << c.url;
    EXPECT_EQ(GhostLease::providerKey(std::nullopt), std::nullopt);
}

TEST(GhostLeaseTest, SameAccount) {
    EXPECT_TRUE(GhostLease::sameAccount("http://TV.EXAMPLE:80/live/acc/pw1/1.ts",
                                        "http://tv.example/live/acc/pw2/9.ts"));
    EXPECT_FALSE(GhostLease::sameAccount("http://tv.example:8080/live/acc/pw/1.ts",
                                         "http://tv.example:8081/live/acc/pw/1.ts"));
    EXPECT_FALSE(
        GhostLease::sameAccount("http://tv.example/live/one/pw/1.ts", "http://tv.example/live/two/pw/1.ts"));
    // Addresses without a key are on no account, not even with each other.
    EXPECT_FALSE(GhostLease::sameAccount("not an address", "not an address"));
    EXPECT_FALSE(GhostLease::sameAccount(std::nullopt, std::nullopt));
}

TEST(GhostLeaseTest, WaitOutInsteadOfHopOnlyWhenEveryCopySharesTheAccount) {
    const std::string url = "http://tv.example/live/acc/pw/1.ts";
    const std::vector<std::string> same = {"http://tv.example/live/acc/pw/2.ts",
                                           "http://TV.example:80/live/acc/x/3.ts"};
    const std::vector<std::string> mixed = {"http://tv.example/live/acc/pw/2.ts",
                                            "http://other.example/live/acc/pw/3.ts"};
    // The limit of 15000 ms is still inside the window, and 15001 is not.
    EXPECT_TRUE(GhostLease::waitOutInsteadOfHop(403, 15000, url, same));
    EXPECT_FALSE(GhostLease::waitOutInsteadOfHop(403, 15001, url, same));
    EXPECT_FALSE(GhostLease::waitOutInsteadOfHop(403, std::nullopt, url, same));
    EXPECT_FALSE(GhostLease::waitOutInsteadOfHop(404, 1000, url, same));
    // One copy on another host is enough to switch, because that account may be free.
    EXPECT_FALSE(GhostLease::waitOutInsteadOfHop(401, 1000, url, mixed));
    // With no copies the answer is no, although none of them breaks the rule.
    EXPECT_FALSE(GhostLease::waitOutInsteadOfHop(458, 1000, url, {}));
    EXPECT_FALSE(GhostLease::waitOutInsteadOfHop(458, 1000, "no address", same));
}

TEST(GhostLeaseTest, GhostRuleAndBreaker) {
    EXPECT_TRUE(GhostRule::isGhost(401, 0));
    EXPECT_TRUE(GhostRule::isGhost(458, GhostRule::WINDOW_MS));
    EXPECT_FALSE(GhostRule::isGhost(403, GhostRule::WINDOW_MS + 1));
    // A 404 is no ghost however early it comes; of the codes tried here 401, 403 and 458 can be
    // one.
    EXPECT_FALSE(GhostRule::isGhost(404, 10));
    EXPECT_FALSE(GhostRule::isGhost(std::nullopt, 10));
    EXPECT_FALSE(GhostRule::isGhost(403, std::nullopt));
    EXPECT_TRUE(GhostLease::suppressBreaker(1, 403, 14000));
    // Same code and window as above, so the first argument alone decides: 1 still holds the
    // breaker back, 2 does not.
    EXPECT_FALSE(GhostLease::suppressBreaker(2, 403, 14000));
    EXPECT_FALSE(GhostLease::suppressBreaker(0, 403, 16000));
    EXPECT_FALSE(GhostLease::suppressBreaker(0, 500, 1000));
}

} // namespace
} // namespace ondrel
