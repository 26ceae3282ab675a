/*
 * Checks how long speed tests stay away after a rate-limit answer and how far apart background
 * tests must be. The Retry-After text is parsed, limited to between one minute and six hours, and
 * saved as a wall-clock end; later answers can extend that end but not shorten it. Block end and
 * last test start live in a store shared with the tests, which plant or read raw values beneath
 * the back-off. The last part makes two threads answer at once to show that reading and updating
 * the end belong together.
 */
#include "core/health/speed/SpeedBackoff.h"

#include "core/prefs/Preferences.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

using namespace ondrel;

namespace {

constexpr int64_t NOW = 1'700'000'000'000; // Tue, 14 Nov 2023 22:13:20 GMT

// The store is shared with the back-off so that tests can plant an end before the first call.
// Store and clock come first because the back-off is built from them.
struct Backoff {
    test::ManualClock wall{NOW};
    std::shared_ptr<SpeedBackoff::MemoryStore> store = std::make_shared<SpeedBackoff::MemoryStore>();
    SpeedBackoff backoff{store, wall};

    // Reads the raw stored end without going through the back-off, whose own calls may rewrite it.
    int64_t blockedUntil() { return store->getLong(SpeedBackoff::BLOCKED_UNTIL_KEY); }
};

} // namespace

TEST(SpeedBackoff, RetryAfterValues) {
    // Readable values are held between 60,000 and 21,600,000 ms; missing or unreadable ones give
    // 900,000. The value 9223372036854775 fits 64 bits in milliseconds with just 807 to spare, so
    // adding the current time before the cut would overflow.
    const struct {
        const char* label;
        std::optional<std::string> header;
        int64_t blockMs;
    } cases[] = {{"120 s", "120", 120'000},
                 {"30 s is raised to a minute", "30", 60'000},
                 {"60 s", "60", 60'000},
                 {"a day is cut to six hours", "86400", 21'600'000},
                 {"exactly six hours", "21600", 21'600'000},
                 {"with spaces and tabs", " \t120\t ", 120'000},
                 {"with a plus", "+120", 120'000},
                 {"zero", "0", 60'000},
                 {"missing", std::nullopt, 900'000},
                 {"empty", "", 900'000},
                 {"negative", "-5", 900'000},
                 {"not a number", "soon", 900'000},
                 {"a fraction", "1.5", 900'000},
                 {"too big for 64 bits", "99999999999999999999999", 21'600'000},
                 {"too big once in ms", "9223372036854775", 21'600'000},
                 {"date ten minutes ahead", "Tue, 14 Nov 2023 22:23:20 GMT", 600'000},
                 {"date an hour ago", "Tue, 14 Nov 2023 21:13:20 GMT", 60'000},
                 {"date in another form", "2023-11-14T22:23:20Z", 900'000}};
    for (const auto& c : cases) {
        Backoff b;
        if (c.header) {
            b.backoff.onRateLimited(std::string_view(*c.header));
        } else {
            b.backoff.onRateLimited(std::nullopt);
        }
        EXPECT_EQ(b.blockedUntil(), NOW + c.blockMs) << c.label;
        EXPECT_EQ(b.backoff.blockedForMs(), c.blockMs) << c.label;
        EXPECT_TRUE(b.backoff.blocked()) << c.label;
    }
}

TEST(SpeedBackoff, ParseRetryAfter) {
    EXPECT_EQ(SpeedBackoff::parseRetryAfterMs("120", NOW), 120'000);
    // The parser returns the wait as written, without the one-minute floor: zero and past dates
    // give 0 here, and the limits are applied in onRateLimited.
    EXPECT_EQ(SpeedBackoff::parseRetryAfterMs("-0", NOW), 0);
    EXPECT_EQ(SpeedBackoff::parseRetryAfterMs("-1", NOW), std::nullopt);
    EXPECT_EQ(SpeedBackoff::parseRetryAfterMs("+", NOW), std::nullopt);
    EXPECT_EQ(SpeedBackoff::parseRetryAfterMs(std::nullopt, NOW), std::nullopt);
    EXPECT_EQ(SpeedBackoff::parseRetryAfterMs("Tue, 14 Nov 2023 22:13:21 GMT", NOW), 1000);
    // Header dates have whole seconds but the clock has milliseconds, so 400 ms into the second
    // leaves 600 of the 1000.
    EXPECT_EQ(SpeedBackoff::parseRetryAfterMs("Tue, 14 Nov 2023 22:13:21 GMT", NOW + 400), 600);
    EXPECT_EQ(SpeedBackoff::parseRetryAfterMs("Tue, 14 Nov 2023 21:13:20 GMT", NOW), 0);
    EXPECT_EQ(SpeedBackoff::parseRetryAfterMs("Tue, 14 Nov 2023 22:13:21 GMT trailing", NOW), std::nullopt);
}

TEST(SpeedBackoff, ALaterAnswerNeverShortensTheBlock) {
    Backoff b;
    b.backoff.onRateLimited(std::string_view("3600"));
    b.wall.advance(1000);
    b.backoff.onRateLimited(std::string_view("120"));
    // The second answer would end at NOW + 121,000, before the first one's end, so the stored
    // value stays. The third ends at NOW + 7,201,000 and replaces it.
    EXPECT_EQ(b.blockedUntil(), NOW + 3'600'000);
    b.backoff.onRateLimited(std::string_view("7200"));
    EXPECT_EQ(b.blockedUntil(), NOW + 1000 + 7'200'000);
}

TEST(SpeedBackoff, BlockRunsOut) {
    Backoff b;
    EXPECT_FALSE(b.backoff.blocked());
    EXPECT_EQ(b.backoff.blockedForMs(), 0);
    b.backoff.onRateLimited(std::string_view("120"));
    // One millisecond short of the end the block still holds; at the end itself it is over.
    b.wall.advance(119'999);
    EXPECT_TRUE(b.backoff.blocked());
    EXPECT_EQ(b.backoff.blockedForMs(), 1);
    b.wall.advance(1);
    EXPECT_FALSE(b.backoff.blocked());
    EXPECT_EQ(b.backoff.blockedForMs(), 0);
    b.wall.advance(1'000'000);
    EXPECT_EQ(b.backoff.blockedForMs(), 0);
}

TEST(SpeedBackoff, AnEndTooFarAheadIsCutToSixHours) {
    Backoff b;
    // No answer can set an end more than six hours ahead, so one seven hours away points to a wall
    // clock that was set back. Asking about the block also writes the shortened end to the store,
    // as the next check shows.
    b.store->putLong(SpeedBackoff::BLOCKED_UNTIL_KEY, NOW + 7 * 3'600'000);
    EXPECT_TRUE(b.backoff.blocked());
    EXPECT_EQ(b.blockedUntil(), NOW + 21'600'000);
    Backoff c;
    c.store->putLong(SpeedBackoff::BLOCKED_UNTIL_KEY, NOW + 21'600'001);
    EXPECT_EQ(c.backoff.blockedForMs(), 21'600'000);
    EXPECT_EQ(c.blockedUntil(), NOW + 21'600'000);
    // A 429 during such a block compares with the repaired end.
    Backoff d;
    d.store->putLong(SpeedBackoff::BLOCKED_UNTIL_KEY, NOW + 10 * 3'600'000);
    d.backoff.onRateLimited(std::string_view("120"));
    // The ten-hour end is first cut to six hours and then compared, so the two-minute answer
    // changes nothing further.
    EXPECT_EQ(d.blockedUntil(), NOW + 21'600'000);
    Backoff e;
    e.store->putLong(SpeedBackoff::BLOCKED_UNTIL_KEY, NOW + 21'600'000);
    EXPECT_TRUE(e.backoff.blocked());
    EXPECT_EQ(e.blockedUntil(), NOW + 21'600'000);
}

TEST(SpeedBackoff, BackgroundTestsAnHourApart) {
    Backoff b;
    EXPECT_TRUE(b.backoff.backgroundAllowed());
    b.backoff.onTestStarted();
    EXPECT_EQ(b.store->getLong(SpeedBackoff::LAST_TEST_KEY), NOW);
    b.wall.advance(3'599'999);
    EXPECT_FALSE(b.backoff.backgroundAllowed());
    b.wall.advance(1);
    EXPECT_TRUE(b.backoff.backgroundAllowed());
    // The hour since the last test is over, so this refusal comes from the new 15-minute block
    // alone.
    b.backoff.onRateLimited(std::nullopt);
    EXPECT_FALSE(b.backoff.backgroundAllowed());
}

TEST(SpeedBackoff, PreferencesStore) {
    auto prefs = std::make_shared<MemoryPreferences>();
    test::ManualClock wall{NOW};
    SpeedBackoff backoff(std::make_shared<SpeedBackoff::DefaultsStore>(*prefs), wall);
    backoff.onRateLimited(std::string_view("120"));
    backoff.onTestStarted();
    // The key names are spelled out here because they are what is saved: under a changed name, an
    // existing block would no longer be found.
    EXPECT_EQ(prefs->value("speed_blocked_until"), Preferences::Value(int64_t{NOW + 120'000}));
    EXPECT_EQ(prefs->value("speed_last_test"), Preferences::Value(int64_t{NOW}));
    // Another instance over the same preferences sees the block.
    SpeedBackoff again(std::make_shared<SpeedBackoff::DefaultsStore>(*prefs), wall);
    EXPECT_TRUE(again.blocked());
    EXPECT_FALSE(again.backgroundAllowed());
}

namespace {

// The back-off's preference store, with two rate-limit answers made to meet in it: a read of the
// block end waits a moment for the other thread's read, and the shorter block's write waits for
// the longer block's. Two answers that read the old end before either wrote thus show.
class MeetingStore final : public SpeedBackoff::Store {
public:
    MeetingStore(Preferences& preferences, int64_t longEnd)
        : inner_(preferences)
        , longEnd_(longEnd) {}

    int64_t getLong(std::string_view key) override {
        // The value is read before the wait, so a thread may go on with an end that the other has
        // since replaced, which is the very case under test.
        const int64_t value = inner_.getLong(key);
        if (key != SpeedBackoff::BLOCKED_UNTIL_KEY) return value;
        std::unique_lock lock(mutex_);
        // Thread ids are kept in a set, so one thread that reads twice isn't taken for two.
        readers_.insert(std::this_thread::get_id());
        met_.notify_all();
        // The wait has to time out: if the back-off lets one answer through at a time, the second
        // reader can't arrive while the first is held here.
        met_.wait_for(lock, WAIT, [this] { return readers_.size() >= 2; });
        return value;
    }
    void putLong(std::string_view key, int64_t value) override {
        if (key == SpeedBackoff::BLOCKED_UNTIL_KEY && value < longEnd_) {
            std::unique_lock lock(mutex_);
            // Holds back the shorter end until the longer one is stored, so that a stale
            // comparison would overwrite it. This wait is timed too, as the shorter answer may
            // rightly come first.
            met_.wait_for(lock, WAIT, [this] { return longWritten_; });
        }
        inner_.putLong(key, value);
        if (key == SpeedBackoff::BLOCKED_UNTIL_KEY && value >= longEnd_) {
            std::lock_guard guard(mutex_);
            // Set after the inner write, so a waiting thread can't wake before the longer end is
            // really in the preferences.
            longWritten_ = true;
            met_.notify_all();
        }
    }

private:
    static constexpr std::chrono::milliseconds WAIT{200};

    SpeedBackoff::DefaultsStore inner_;
    const int64_t longEnd_;
    std::mutex mutex_;
    std::condition_variable met_;
    std::set<std::thread::id> readers_;
    bool longWritten_ = false;
};

} // namespace

TEST(SpeedBackoff, TwoRateLimitsAtOnceKeepTheLongerBlock) {
    test::TempDir dir;
    FilePreferences prefs(dir / "preferences.json");
    const test::ManualClock wall{NOW};
    // With the clock standing still, the 21600-second answer ends exactly at this value, which is
    // how the store tells the two writes apart.
    SpeedBackoff backoff(std::make_shared<MeetingStore>(prefs, NOW + 21'600'000), wall);
    std::thread sixHours([&] { backoff.onRateLimited(std::string_view("21600")); });
    std::thread oneMinute([&] { backoff.onRateLimited(std::string_view("60")); });
    sixHours.join();
    oneMinute.join();
    // A second FilePreferences on the same path shows what reached the file, not what the first
    // one holds in memory.
    EXPECT_EQ(FilePreferences(dir / "preferences.json").integer(SpeedBackoff::BLOCKED_UNTIL_KEY),
              NOW + 21'600'000);
    EXPECT_EQ(backoff.blockedForMs(), 21'600'000);
}

TEST(SpeedBackoff, MemoryStoreReadsAbsentAsZero) {
    SpeedBackoff::MemoryStore store;
    // An absent block end thus reads as a time long past, which is why a fresh back-off isn't
    // blocked.
    EXPECT_EQ(store.getLong("x"), 0);
    store.putLong("x", -4);
    EXPECT_EQ(store.getLong("x"), -4);
}
