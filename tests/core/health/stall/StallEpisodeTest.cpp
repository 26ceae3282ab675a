/*
 * Drives a StallEpisode on a clock that a test moves by hand, so each limit can be checked on its
 * exact millisecond. A test reports starts, verdicts, healthy time or background time, then asks
 * whether a verdict test may start or whether the episode is still open. The fixture also counts
 * closings through the episode's callback. The later tests turn an episode into text and read it
 * back, passing the wall time in separately from the fixture's clock.
 */
#include "core/health/stall/StallEpisode.h"

#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/health/netpath/SpeedKv.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

const std::string KEY = "wifi|-|1a2b3c4d";
// KEY's private form under the salt below.
const std::string STORED_KEY = "e449e0922b1ac227";
// Passed to encode and decode as the current wall time. EncodeText spells out times derived from
// it, for example 1699999939000, which is 61 000 ms earlier, so both must change together.
constexpr int64_t WALL = 1'700'000'000'000;

std::shared_ptr<SpeedKv> saltedStore(const std::string& salt) {
    auto kv = std::make_shared<SpeedMemoryKv>();
    kv->setString("np_salt", salt);
    return kv;
}

// The callback set in the constructor captures this, so an Episode must stay where it was built.
// Returning it through a unique_ptr, as DecodeClampsFields does, keeps its address.
struct Episode {
    test::ManualClock clock{test::ManualClock::START_WALL_MS, 10'000'000};
    StallEpisode e{clock};
    NetKeyPrivacy privacy{saltedStore("00112233445566778899aabbccddeeff")};
    int closed = 0;

    Episode() {
        e.onClosed = [this] { ++closed; };
    }
    std::string encode(int64_t wallNow) { return e.encode(wallNow, privacy); }
    void decode(std::optional<std::string_view> text, int64_t wallNow,
                const std::optional<std::string>& key) {
        e.decode(text, wallNow, key, privacy);
    }
    // A test start during stall s that the open episode confirms at once.
    void confirmedStart(int64_t stall) {
        // The start stays provisional until confirmStart names the same stall. Pacing is not
        // checked here, so a test can also add starts during a block.
        e.onVerdictStarted(stall);
        e.confirmStart(stall, false);
    }
    void openWithKey() {
        e.open(1, false);
        e.netKey = KEY;
    }
};

} // namespace

TEST(StallEpisode, PaceOfStartsWithoutAnEpisode) {
    Episode x;
    EXPECT_TRUE(x.e.canStartVerdict(false));
    x.e.onVerdictStarted(1);
    x.clock.advance(6999);
    EXPECT_FALSE(x.e.canStartVerdict(false));
    x.clock.advance(1);
    EXPECT_TRUE(x.e.canStartVerdict(false));
}

TEST(StallEpisode, ProvisionalStartIsConfirmedWithinFiveSeconds) {
    // A start made before the episode opens counts only if the same stall opens it at most 5000 ms
    // later. The forced row breaks both conditions, with another stall and 60 000 ms, and still
    // counts.
    const struct {
        const char* label;
        int64_t after;
        int64_t stall;
        bool force;
        int64_t starts;
    } cases[] = {{"same stall at 5000 ms", 5000, 1, false, 1},
                 {"same stall at 5001 ms", 5001, 1, false, 0},
                 {"another stall", 100, 2, false, 0},
                 {"forced", 60'000, 2, true, 1}};
    for (const auto& c : cases) {
        Episode x;
        x.e.onVerdictStarted(1);
        x.clock.advance(c.after);
        x.e.open(c.stall, c.force);
        EXPECT_TRUE(x.e.active()) << c.label;
        EXPECT_EQ(x.e.starts(), c.starts) << c.label;
        EXPECT_EQ(x.e.finalized(), c.starts) << c.label;
        EXPECT_FALSE(x.e.provisionalStart()) << c.label;
    }
}

TEST(StallEpisode, OpenTwiceChangesNothing) {
    Episode x;
    x.e.open(1, false);
    x.confirmedStart(1);
    x.e.open(2, true);
    EXPECT_EQ(x.e.starts(), 1);
}

TEST(StallEpisode, AtMostThreeStartsTwentySecondsApart) {
    Episode x;
    x.e.open(1, false);
    x.confirmedStart(1);
    // Starts fall at 0, 20 000 and 40 000 ms. The limit of three does not wear off: ten minutes
    // later a start is refused, even with the argument that gets past a fresh verdict.
    x.clock.advance(19'999);
    EXPECT_FALSE(x.e.canStartVerdict(false));
    x.clock.advance(1);
    EXPECT_TRUE(x.e.canStartVerdict(false));
    x.confirmedStart(2);
    x.clock.advance(20'000);
    x.confirmedStart(3);
    EXPECT_EQ(x.e.starts(), 3);
    x.clock.advance(600'000);
    EXPECT_FALSE(x.e.canStartVerdict(false));
    EXPECT_FALSE(x.e.canStartVerdict(true));
    x.e.onVerdict(true, 50);
    EXPECT_TRUE(x.e.canStartVerdict(true));   // the verdict reset the starts
    EXPECT_FALSE(x.e.canStartVerdict(false)); // but it is fresh
    EXPECT_EQ(x.e.finalized(), 3);
}

TEST(StallEpisode, UnmeasuredTestBlocksThenRefunds) {
    Episode x;
    x.e.open(1, false);
    // Using up all three starts gives the later check its meaning: once the block ends, a start is
    // possible only because the count went back to 0.
    for (int i = 0; i < 3; ++i) {
        x.confirmedStart(i);
        x.clock.advance(20'000);
    }
    const int64_t t = x.clock.monotonicMs();
    x.e.onUnmeasured();
    x.clock.setMonotonicMs(t + 299'999);
    EXPECT_FALSE(x.e.canStartVerdict(false));
    x.clock.setMonotonicMs(t + 300'000);
    EXPECT_TRUE(x.e.canStartVerdict(false));
    EXPECT_EQ(x.e.starts(), 0);
    // A verdict lifts a block at once.
    x.e.onUnmeasured();
    EXPECT_FALSE(x.e.canStartVerdict(true));
    x.e.onVerdict(false, 3);
    // True is needed here because the verdict just stored is fresh and would hold back an ordinary
    // start.
    EXPECT_TRUE(x.e.canStartVerdict(true));
}

TEST(StallEpisode, VerdictFreshness) {
    Episode x;
    x.e.onVerdict(true, 40); // stored while closed: discarded by the next open
    x.e.open(1, false);
    EXPECT_FALSE(x.e.hasVerdict());
    EXPECT_EQ(x.e.verdictAgeMs(), -1);
    x.e.onVerdict(true, 40);
    EXPECT_TRUE(x.e.hasVerdict());
    // A verdict is fresh up to and including 1 800 000 ms. One millisecond later it no longer
    // holds back a start, yet its result and speed can still be read.
    x.clock.advance(1'800'000);
    EXPECT_TRUE(x.e.verdictFresh());
    EXPECT_EQ(x.e.verdictAgeMs(), 1'800'000);
    EXPECT_FALSE(x.e.canStartVerdict(false));
    x.clock.advance(1);
    EXPECT_FALSE(x.e.verdictFresh());
    EXPECT_TRUE(x.e.canStartVerdict(false));
    EXPECT_TRUE(x.e.verdictNormal());
    EXPECT_EQ(x.e.verdictMbps(), 40);
}

TEST(StallEpisode, OneException) {
    Episode x;
    x.e.open(1, false);
    EXPECT_TRUE(x.e.exceptionAvailable());
    EXPECT_TRUE(x.e.takeException());
    EXPECT_FALSE(x.e.takeException());
    EXPECT_FALSE(x.e.exceptionAvailable());
    x.e.close();
    x.e.open(2, false);
    EXPECT_TRUE(x.e.takeException());
}

TEST(StallEpisode, TenHealthyMinutesClose) {
    Episode x;
    x.e.open(1, false);
    // 599 reports of 1000 ms stop one short of the 600 000 ms that close an episode. The stall
    // event clears the sum; otherwise the second run would close the episode at its first report.
    for (int i = 0; i < 599; ++i)
        x.e.onHealthy(1000);
    EXPECT_TRUE(x.e.active());
    x.e.onStallEvent();
    for (int i = 0; i < 599; ++i)
        x.e.onHealthy(1000);
    EXPECT_TRUE(x.e.active());
    x.e.onHealthy(1000);
    EXPECT_FALSE(x.e.active());
    EXPECT_EQ(x.closed, 1);
    x.e.onHealthy(1000);
    EXPECT_EQ(x.e.healthyMs(), 0);
    x.e.close();
    EXPECT_EQ(x.closed, 1); // closing a closed episode calls nobody
}

TEST(StallEpisode, Background) {
    for (const int64_t away : {599'999, 600'000}) {
        Episode x;
        x.e.open(1, false);
        x.e.onBackgrounded();
        x.clock.advance(100);
        x.e.onBackgrounded(); // the first time counts
        // The time away since the first call is exactly `away`. If the second call restarted it,
        // the 600 000 ms case would see only 599 900 ms and stay open.
        x.clock.advance(away - 100);
        x.e.onForegrounded();
        EXPECT_EQ(x.e.active(), away < 600'000) << away;
    }
}

TEST(StallEpisode, ConfirmCarried) {
    Episode x;
    x.e.confirmCarried(); // nothing pending
    EXPECT_FALSE(x.e.active());
    x.e.onVerdictStarted(4);
    // This is far past the 5000 ms in which open accepts a provisional start. confirmCarried has
    // no such limit and opens the episode itself.
    x.clock.advance(60'000);
    x.e.confirmCarried();
    EXPECT_TRUE(x.e.active());
    EXPECT_EQ(x.e.starts(), 1);
    EXPECT_EQ(x.e.finalized(), 1);
    x.e.abandonProvisional();
    x.e.onVerdictStarted(5);
    x.e.abandonProvisional();
    // An abandoned start cannot be brought back: even a forced confirmation finds nothing to
    // count.
    x.e.confirmStart(5, true);
    EXPECT_EQ(x.e.starts(), 1);
}

TEST(StallEpisode, NetworkChangeCloses) {
    Episode x;
    x.e.open(1, false);
    x.e.onNetworkChanged();
    EXPECT_FALSE(x.e.active());
    EXPECT_EQ(x.closed, 1);
}

TEST(StallEpisode, EncodeText) {
    Episode x;
    EXPECT_EQ(x.encode(WALL), "0");
    x.e.open(1, false);
    EXPECT_EQ(x.encode(WALL), "0"); // no network key
    x.e.netKey = KEY;
    // The ten fields are version, verdict time, verdict result, speed, save time, background time,
    // healthy time, starts, end of block and hashed key. A time that is not set is written as -1.
    EXPECT_EQ(x.encode(WALL), "3;-1;0;0.0;" + std::to_string(WALL) + ";-1;0;0;-1;" + STORED_KEY);
    x.e.onVerdict(true, 12.5);
    x.clock.advance(60'000);
    x.e.onUnmeasured();
    x.e.onHealthy(3000);
    x.confirmedStart(2);
    x.e.onBackgrounded();
    x.clock.advance(1000);
    // Ages on the fixture's clock become wall times around the value passed in. The verdict is 61
    // 000 ms old, the background began 1000 ms ago, and the 300 000 ms block has 299 000 ms left,
    // which gives WALL + 299 000.
    EXPECT_EQ(x.encode(WALL),
              "3;1699999939000;1;12.5;1700000000000;1699999999000;3000;1;1700000299000;" + STORED_KEY);
}

TEST(StallEpisode, NetworkIsStoredOnlyInItsPrivateForm) {
    Episode x;
    x.openWithKey();
    EXPECT_EQ(x.encode(WALL).find("1a2b3c4d"), std::string::npos);
    // Without a usable salt nothing about the network is written.
    for (const std::string salt : {"", "x"}) {
        NetKeyPrivacy weak(saltedStore(salt), [](void*, size_t) { return false; });
        const std::string text = x.e.encode(WALL, weak);
        EXPECT_EQ(text, salt.empty() ? "0"
                                     : "3;-1;0;0.0;" + std::to_string(WALL) + ";-1;0;0;-1;" +
                                           NetKeyPrivacy::hash(salt, KEY))
            << salt;
    }
    // The store holds no salt and the function that should supply bytes fails, so the whole
    // episode is written as closed rather than with a readable key.
    NetKeyPrivacy failing(std::make_shared<SpeedMemoryKv>(), [](void*, size_t) { return false; });
    EXPECT_EQ(x.e.encode(WALL, failing), "0");
}

TEST(StallEpisode, DecodeRestoresARecentEpisode) {
    Episode saved;
    saved.openWithKey();
    saved.e.onVerdict(false, 7.25);
    saved.clock.advance(60'000);
    saved.e.onUnmeasured();
    saved.e.onHealthy(4000);
    const std::string text = saved.encode(WALL);

    // The new fixture's monotonic clock is 60 000 ms behind the saved one, so ages have to come
    // from the wall times in the text: 60 000 ms at the save plus 1000 ms since then.
    Episode x;
    x.decode(text, WALL + 1000, KEY);
    EXPECT_TRUE(x.e.active());
    EXPECT_EQ(x.e.netKey, KEY);
    EXPECT_EQ(x.e.healthyMs(), 4000);
    EXPECT_EQ(x.e.verdictAgeMs(), 61'000);
    EXPECT_FALSE(x.e.verdictNormal());
    EXPECT_EQ(x.e.verdictMbps(), 7.25);
    // The block has 299 s left.
    x.clock.advance(298'999);
    EXPECT_FALSE(x.e.canStartVerdict(true));
    x.clock.advance(1);
    EXPECT_TRUE(x.e.canStartVerdict(true));
    EXPECT_EQ(x.encode(WALL), "3;" + std::to_string(WALL - 61'000 - 299'000) + ";0;7.25;" +
                                  std::to_string(WALL) + ";-1;4000;0;-1;" + STORED_KEY);
}

TEST(StallEpisode, DecodeLeavesItClosed) {
    const std::string good = "3;-1;0;0.0;" + std::to_string(WALL) + ";-1;0;0;-1;" + STORED_KEY;
    // The age limit of 600 000 ms is exclusive, and fields after the tenth are ignored. In the
    // background row the save time is current, but the time away alone reaches the limit.
    const struct {
        const char* label;
        std::optional<std::string> text;
        int64_t wallNow;
        std::optional<std::string> key;
        bool restored;
    } cases[] = {
        {"good", good, WALL, KEY, true},
        {"saved 599 999 ms ago", good, WALL + 599'999, KEY, true},
        {"saved 600 000 ms ago", good, WALL + 600'000, KEY, false},
        {"absent", std::nullopt, WALL, KEY, false},
        {"closed", "0", WALL, KEY, false},
        {"other version", "2" + good.substr(1), WALL, KEY, false},
        {"nine fields", good.substr(0, good.rfind(';')), WALL, KEY, false},
        {"other network", good, WALL, "eth|-|1a2b3c4d", false},
        {"no current network", good, WALL, std::nullopt, false},
        {"empty key", "3;-1;0;0.0;" + std::to_string(WALL) + ";-1;0;0;-1;", WALL, "", false},
        {"broken key", "3;-1;0;0.0;" + std::to_string(WALL) + ";-1;0;0;-1;%zz", WALL, KEY, false},
        {"unreadable verdict time", "3;x;0;0.0;" + std::to_string(WALL) + ";-1;0;0;-1;" + STORED_KEY, WALL,
         KEY, false},
        {"unreadable save time", "3;-1;0;0.0;;-1;0;0;-1;" + STORED_KEY, WALL, KEY, false},
        {"background time counts",
         "3;-1;0;0.0;" + std::to_string(WALL) + ";" + std::to_string(WALL - 600'000) + ";0;0;-1;" +
             STORED_KEY,
         WALL, KEY, false},
        {"eleven fields", good + ";extra", WALL, KEY, true},
        {"plain network key", "3;-1;0;0.0;" + std::to_string(WALL) + ";-1;0;0;-1;wifi%7C-%7C1a2b3c4d", WALL,
         KEY, false},
    };
    for (const auto& c : cases) {
        Episode x;
        // Opening first gives decode something to close, so the callback count is 1 even in rows
        // that end up restored.
        x.openWithKey();
        x.decode(c.text, c.wallNow, c.key);
        EXPECT_EQ(x.closed, 1) << c.label; // decode closes first
        EXPECT_EQ(x.e.active(), c.restored) << c.label;
    }
}

TEST(StallEpisode, DecodeClampsFields) {
    const auto decode = [](const std::string& verdict, const std::string& healthy, const std::string& starts,
                           const std::string& refund) {
        auto x = std::make_unique<Episode>();
        x->decode("3;" + verdict + ";1;abc;" + std::to_string(WALL) + ";-1;" + healthy + ";" + starts + ";" +
                      refund + ";" + STORED_KEY,
                  WALL, KEY);
        return x;
    };
    // Numbers out of range are pulled in, not rejected. Healthy time stops at 599 999 ms, one
    // below the closing limit, and nine starts become three.
    auto high = decode("-1", "700000", "9", std::to_string(WALL + 900'000));
    EXPECT_EQ(high->e.healthyMs(), 599'999);
    EXPECT_EQ(high->e.starts(), 3);
    auto low = decode("-1", "-5", "x", std::to_string(WALL - 5));
    EXPECT_EQ(low->e.healthyMs(), 0);
    EXPECT_EQ(low->e.starts(), 0);
    EXPECT_TRUE(low->e.canStartVerdict(false)); // a block in the past ends now
    EXPECT_FALSE(low->e.hasVerdict());

    auto blocked = decode("-1", "0", "0", std::to_string(WALL + 900'000));
    blocked->clock.advance(299'999);
    EXPECT_FALSE(blocked->e.canStartVerdict(true)); // at most 300 s
    blocked->clock.advance(1);
    EXPECT_TRUE(blocked->e.canStartVerdict(true));

    auto old = decode(std::to_string(WALL - 1'800'001), "0", "0", "-1");
    EXPECT_FALSE(old->e.hasVerdict());
    auto fresh = decode(std::to_string(WALL - 1'800'000), "0", "0", "-1");
    EXPECT_EQ(fresh->e.verdictAgeMs(), 1'800'000);
    EXPECT_TRUE(fresh->e.verdictNormal());
    EXPECT_EQ(fresh->e.verdictMbps(), 0); // "abc" reads as 0
    // A verdict time ahead of the clock gives age 0, never a negative age that could be mistaken
    // for the -1 of no verdict.
    auto future = decode(std::to_string(WALL + 5000), "0", "0", "-1");
    EXPECT_EQ(future->e.verdictAgeMs(), 0);
}
