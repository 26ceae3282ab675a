/*
 * Writes the health state to a preference file and reads it back through newly opened stores, as a
 * restarted program would. It covers the byte budget, the stall episode, the list of seen
 * networks, the salt behind their hashed keys and the back-off block. Several tests damage the
 * stored text on purpose and expect the good entries to survive and huge numbers to be limited.
 */
#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/health/netpath/SpeedKv.h"
#include "core/health/speed/ByteBudget.h"
#include "core/health/speed/SpeedBackoff.h"
#include "core/health/stall/StallEpisode.h"
#include "core/prefs/Preferences.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <limits>

using namespace ondrel;

// The health state as it lives in the preference file: written by one run, read by the next.

namespace {

// A fixed wall time, so that stored times and ages can be compared exactly.
constexpr int64_t WALL = 1'700'000'000'000;
constexpr int64_t HUGE_VALUE = std::numeric_limits<int64_t>::max();
const std::string KEY = "wifi|-|1a2b3c4d";

// file is built from dir, so dir has to be declared first.
struct PreferenceFile {
    test::TempDir dir;
    std::filesystem::path file = dir / "preferences.json";

    // A fresh store over the file, as the next start of the program sees it.
    std::unique_ptr<FilePreferences> open() const { return std::make_unique<FilePreferences>(file); }
};

} // namespace

TEST(StoredTexts, BudgetReadBackEntryByEntry) {
    PreferenceFile f;
    // The first value is the wall time, the second the monotonic time.
    test::ManualClock clock{WALL, 5'000'000};
    {
        ByteBudget budget(clock);
        budget.add(200'000'000);
        clock.advance(60'000);
        budget.add(150'000'000);
        f.open()->set(ByteBudget::PREFERENCE_KEY, budget.encode());
    }
    // The monotonic clock starts afresh with every run.
    const test::ManualClock nextClock{clock.wallMs(), 1000};
    {
        // The wall time carries over from the first run, so the stored entries keep their age
        // although the monotonic clock has jumped back.
        ByteBudget next(nextClock);
        next.decode(f.open()->text(ByteBudget::PREFERENCE_KEY));
        // 200,000,000 + 150,000,000 bytes. That total stops background tests but still leaves room
        // for a verdict or a manual one.
        EXPECT_EQ(next.used(), 350'000'000);
        EXPECT_FALSE(next.allowBackground());
        EXPECT_TRUE(next.allowVerdictOrManual());
    }
    // Damaged entries among good ones: each is skipped alone.
    const std::string stored = *f.open()->text(ByteBudget::PREFERENCE_KEY);
    // Entries stand before the '|', divided by ';', each as a time and a byte count with a comma
    // between. "x" has no comma, "1,2,3" has one too many and "," has no numbers. The good entries
    // sit in the middle, so reading must go on after a bad one.
    f.open()->set(ByteBudget::PREFERENCE_KEY, "x;" + stored.substr(0, stored.find('|')) + ";1,2,3;,|0");
    ByteBudget damaged(nextClock);
    damaged.decode(f.open()->text(ByteBudget::PREFERENCE_KEY));
    EXPECT_EQ(damaged.used(), 350'000'000);
}

TEST(StoredTexts, HugeNumbersInTheBudgetSaturate) {
    PreferenceFile f;
    const std::string huge = std::to_string(HUGE_VALUE);
    // Two entries of the largest 64-bit number: a plain sum would overflow and could turn
    // negative, which would look like an unused budget.
    f.open()->set(ByteBudget::PREFERENCE_KEY,
                  std::to_string(WALL) + "," + huge + ";" + std::to_string(WALL) + "," + huge + "|" + huge);
    test::ManualClock clock{WALL, 1000};
    ByteBudget budget(clock);
    budget.decode(f.open()->text(ByteBudget::PREFERENCE_KEY));
    EXPECT_EQ(budget.used(), HUGE_VALUE);
    EXPECT_FALSE(budget.allowVerdictOrManual());
    // A block end far ahead is at most an hour.
    clock.advance(ByteBudget::WINDOW_MS);
    // Taken as written, the largest number would keep the block active for good; limited, it has
    // run out after one window.
    EXPECT_FALSE(budget.selfWindowActive());
}

TEST(StoredTexts, EpisodeKeepsOnlyThePrivateKey) {
    PreferenceFile f;
    test::ManualClock clock{test::ManualClock::START_WALL_MS, 10'000'000};
    {
        auto prefs = f.open();
        NetKeyPrivacy privacy(std::make_shared<SpeedDefaultsKv>(*prefs));
        StallEpisode episode(clock);
        episode.open(1, false);
        episode.netKey = KEY;
        episode.onVerdict(true, 12.5);
        // encode gets the wall time as an argument, and so does decode below. The age of the
        // verdict follows from these two and not from the clock, which stands still.
        prefs->set(StallEpisode::PREFERENCE_KEY, episode.encode(WALL, privacy));
    }
    const std::string file = test::readFile(f.file);
    // Neither the identifying part of the key nor the kind of network may appear anywhere in the
    // file, which also holds what privacy stores.
    EXPECT_EQ(file.find("1a2b3c4d"), std::string::npos) << file;
    EXPECT_EQ(file.find("wifi"), std::string::npos) << file;

    auto prefs = f.open();
    NetKeyPrivacy privacy(std::make_shared<SpeedDefaultsKv>(*prefs));
    StallEpisode next(clock);
    // The caller passes the key of the current network. The file has only its private form, so the
    // episode can get the readable key back only from this argument.
    next.decode(prefs->text(StallEpisode::PREFERENCE_KEY), WALL + 1000, KEY, privacy);
    EXPECT_TRUE(next.active());
    EXPECT_EQ(next.netKey, KEY);
    EXPECT_TRUE(next.verdictNormal());
    EXPECT_EQ(next.verdictMbps(), 12.5);
    // Stored at WALL and read at WALL + 1000.
    EXPECT_EQ(next.verdictAgeMs(), 1000);

    // Another network finds nothing of this one's.
    StallEpisode other(clock);
    other.decode(prefs->text(StallEpisode::PREFERENCE_KEY), WALL + 1000, "eth|-|e3b0c442", privacy);
    EXPECT_FALSE(other.active());
}

TEST(StoredTexts, SeenListReadBackEntryByEntry) {
    PreferenceFile f;
    {
        auto prefs = f.open();
        NetKeyPrivacy privacy(std::make_shared<SpeedDefaultsKv>(*prefs));
        // One millisecond beyond the longest age, so this network is just stale, while the next
        // one is fresh.
        privacy.touch(privacy.hashed(KEY), WALL - NetKeyPrivacy::MAX_AGE_MS - 1);
        privacy.touch(privacy.hashed("eth|-|e3b0c442"), WALL);
    }
    auto prefs = f.open();
    const std::string seen = prefs->text(NetKeyPrivacy::SEEN).value_or("");
    // "junk" has no comma, "b,x" no number and "," neither name nor number, so these are skipped.
    // "c" is well formed, but WALL minus its time would exceed 64 bits, so its age needs care.
    prefs->set(NetKeyPrivacy::SEEN, "junk;" + seen + ";b,x;,;c,-" + std::to_string(HUGE_VALUE));
    auto reopened = f.open();
    NetKeyPrivacy privacy(std::make_shared<SpeedDefaultsKv>(*reopened));
    const auto entries = NetKeyPrivacy::decodeSeen(reopened->text(NetKeyPrivacy::SEEN));
    // The two real networks and "c", in the order of the stored text.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].first, privacy.hashed(KEY));
    EXPECT_EQ(entries[1].first, privacy.hashed("eth|-|e3b0c442"));
    EXPECT_EQ(entries[2], (std::pair<std::string, int64_t>("c", -HUGE_VALUE)));
    // The old network and the entry from far in the past are stale; no number overflows.
    EXPECT_EQ(privacy.takeStale(WALL), (std::set<std::string>{*privacy.hashed(KEY), "c"}));
    // Taking the stale networks also removes them from the stored list; a store opened anew finds
    // only the fresh one.
    EXPECT_EQ(f.open()->text(NetKeyPrivacy::SEEN),
              *privacy.hashed("eth|-|e3b0c442") + "," + std::to_string(WALL));
}

TEST(StoredTexts, SaltSurvivesARestart) {
    PreferenceFile f;
    std::optional<std::string> first;
    {
        auto prefs = f.open();
        // The salt is not visible here, only its effect: the same key gives the same hash in two
        // runs only if the second run reads the salt of the first.
        first = NetKeyPrivacy(std::make_shared<SpeedDefaultsKv>(*prefs)).hashed(KEY);
    }
    auto prefs = f.open();
    EXPECT_EQ(NetKeyPrivacy(std::make_shared<SpeedDefaultsKv>(*prefs)).hashed(KEY), first);
    // Two missing hashes would compare equal above, so the first must be shown to exist.
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 16u);
}

TEST(StoredTexts, BackoffBlockReadBackAndRepaired) {
    PreferenceFile f;
    test::ManualClock wall{WALL};
    {
        auto prefs = f.open();
        SpeedBackoff backoff(std::make_shared<SpeedBackoff::DefaultsStore>(*prefs), wall);
        // A waiting time of 23 digits does not fit into 64 bits. It must lead to the longest
        // block, not to none.
        backoff.onRateLimited(std::string_view("99999999999999999999999"));
    }
    {
        auto prefs = f.open();
        SpeedBackoff backoff(std::make_shared<SpeedBackoff::DefaultsStore>(*prefs), wall);
        // The wall clock has not moved between the runs, so the whole window is still left.
        EXPECT_EQ(backoff.blockedForMs(), SpeedBackoff::MAX_WINDOW_MS);
        // An end damaged to the largest number reads as the longest block and is mended.
        prefs->set(SpeedBackoff::BLOCKED_UNTIL_KEY, HUGE_VALUE);
        EXPECT_TRUE(backoff.blocked());
    }
    // The mended end is in the file as well, counted from the current time. Left at the largest
    // number, it would be a full window away at every later start.
    EXPECT_EQ(f.open()->integer(SpeedBackoff::BLOCKED_UNTIL_KEY), WALL + SpeedBackoff::MAX_WINDOW_MS);
}
