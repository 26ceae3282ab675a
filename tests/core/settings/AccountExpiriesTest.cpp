/*
 * Drives the lookup of account expiries by hand, without threads or a network. A first request for
 * a playlist returns nothing and queues an ask in the background list; runBackground performs it,
 * and main.pump then publishes the answer and reports the change. Tests must keep that order to
 * see a value, and the counters show how often each step happened.
 */
#include "core/settings/AccountExpiries.h"

#include "core/base/MainQueue.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace ondrel {
namespace {

Playlist xtream(int64_t id, std::string user = "u") {
    return {.id = id,
            .name = "X",
            .type = "XTREAM",
            .url = "http://127.0.0.1:1",
            .username = user,
            .password = "p"};
}

// Background work waits in a list until the test runs it.
class AccountExpiriesTest : public ::testing::Test {
protected:
    AccountExpiries make() {
        return AccountExpiries(
            {.ask = [this](const Playlist& playlist) -> std::optional<int64_t> {
                 ++asks;
                 // The user name picks the outcome: "bad" fails with an exception, "none" answers
                 // without a date, and other names succeed.
                 if (playlist.username == "bad") throw std::runtime_error("no user_info");
                 if (playlist.username == "none") return std::nullopt;
                 // The id is part of the answer, so playlist 4 yields 1'800'000'000'004 and a
                 // mixed-up answer would show.
                 return 1'800'000'000'000 + *playlist.id;
             },
             .background = [this](std::function<void()> work) { background.push_back(work); },
             .main = main,
             .changed = [this] { ++changes; }});
    }
    void runBackground() {
        // The list is taken out before it runs, so work that queues more work does not change the
        // vector being looped over.
        auto work = std::move(background);
        background.clear();
        for (auto& w : work)
            w();
    }

    ManualMainQueue main;
    std::vector<std::function<void()>> background;
    int asks = 0;
    int changes = 0;
};

TEST_F(AccountExpiriesTest, OneAskPerPlaylistAndTheAnswerPublished) {
    AccountExpiries expiries = make();
    EXPECT_EQ(expiries.expiry(xtream(4)), std::nullopt);
    EXPECT_EQ(expiries.expiry(xtream(4)), std::nullopt) << "still waiting: no second ask";
    runBackground();
    EXPECT_EQ(changes, 0) << "published on the main thread";
    main.pump();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(expiries.expiry(xtream(4)), 1'800'000'000'004);
    EXPECT_EQ(asks, 1);
}

TEST_F(AccountExpiriesTest, M3uNoIdNoCredentialsAndFailuresHaveNone) {
    AccountExpiries expiries = make();
    Playlist m3u{.id = 1, .name = "M", .type = "M3U", .url = "http://127.0.0.1:1/list.m3u"};
    Playlist noId = xtream(2);
    noId.id.reset();
    Playlist noPassword = xtream(3);
    noPassword.password.reset();
    for (const Playlist& p : {m3u, noId, noPassword})
        EXPECT_EQ(expiries.expiry(p), std::nullopt);
    // These three are turned down before any work is queued, so the ask above never sees a
    // playlist without an id.
    EXPECT_TRUE(background.empty());
    EXPECT_EQ(expiries.expiry(xtream(5, "bad")), std::nullopt);
    EXPECT_EQ(expiries.expiry(xtream(6, "none")), std::nullopt);
    runBackground();
    main.pump();
    // Neither an exception nor an empty answer counts as a change.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(expiries.expiry(xtream(5, "bad")), std::nullopt);
    EXPECT_EQ(expiries.expiry(xtream(6, "none")), std::nullopt);
    EXPECT_EQ(asks, 2) << "a failed ask is not repeated in the same run";
}

TEST_F(AccountExpiriesTest, AnAnswerAfterTheOwnerWentIsDropped) {
    {
        // The owner dies at the end of this block while its work is still queued. The work itself
        // stays in the fixture's list and runs later, and must then report nothing.
        AccountExpiries expiries = make();
        expiries.expiry(xtream(7));
    }
    runBackground();
    main.pump();
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace ondrel
