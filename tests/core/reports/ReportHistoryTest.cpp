/*
 * Checks the report history at two levels. The plain history turns bad line marks and box entries
 * into text and back, and counts or drops them within a window of 14 local days. The store around
 * it swaps each network key for a salted one before keeping an entry, reads the stored text once,
 * and writes its cached lists back while the history switch is on.
 */
#include "core/reports/report/ReportHistory.h"

#include "ReportFixtures.h"
#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/prefs/Preferences.h"
#include "core/reports/report/ReportHistoryStore.h"

#include <gtest/gtest.h>

using namespace ondrel;
using namespace ondrel::testing;

namespace {

using Counts = std::pair<int64_t, int64_t>;

constexpr int64_t DAY = 86'400'000;
constexpr int64_t HOUR = 3'600'000;
constexpr int64_t WALL = 1'767'225'600'000; // 2026-01-01 00:00 UTC, day 20454
constexpr int64_t TODAY = 20454;

// The who is derived from the kind by whoOf, so entries built here pair the two consistently.
ReportBoxEntry box(int64_t wallMs, std::string key, ReportKind kind, int64_t episode) {
    return {wallMs, std::move(key), whoOf(kind), kind, episode};
}

} // namespace

TEST(ReportHistory, DayOfRoundsTowardsMinusInfinity) {
    EXPECT_EQ(ReportHistory::dayOf(WALL, 0), TODAY);
    EXPECT_EQ(ReportHistory::dayOf(WALL - 1, 0), TODAY - 1);
    // Division that truncates towards zero would put -1 ms on day 0. Rounding down gives -1; -DAY
    // still belongs to day -1, and one ms earlier is day -2.
    EXPECT_EQ(ReportHistory::dayOf(-1, 0), -1);
    EXPECT_EQ(ReportHistory::dayOf(-DAY, 0), -1);
    EXPECT_EQ(ReportHistory::dayOf(-DAY - 1, 0), -2);
    // 23:30 UTC at one hour east is already the next local day.
    EXPECT_EQ(ReportHistory::dayOf(WALL - HOUR / 2, HOUR), TODAY);
    EXPECT_EQ(ReportHistory::dayOf(WALL - HOUR / 2, 0), TODAY - 1);
}

TEST(ReportHistory, TextKeepsKeysWithBarsAndSkipsBadLines) {
    ReportHistory h;
    // The keys contain the separator themselves, so decoding must take the day from the front and
    // the episode from the back and leave everything between as the key.
    h.lineBad = {{TODAY, "wifi|-|1a2b3c4d", 7}, {TODAY - 3, "eth|-|e3b0c442", -2}};
    h.boxes = {box(WALL, "wifi|-|1a2b3c4d", ReportKind::V2, 7)};
    const std::string text = h.encode();
    EXPECT_EQ(
        text,
        "L|20454|wifi|-|1a2b3c4d|7\nL|20451|eth|-|e3b0c442|-2\nB|1767225600000|wifi|-|1a2b3c4d|USER|V2|7");
    const ReportHistory back = ReportHistory::decode(text);
    EXPECT_EQ(back.lineBad, h.lineBad);
    EXPECT_EQ(back.boxes, h.boxes);

    // Three of these ten lines survive. The others fail on an unknown tag, a missing field, a day
    // that is no number, an empty line, an unknown kind or a who in lower case. A bad line costs
    // only itself.
    const ReportHistory mixed = ReportHistory::decode("X|1|k|2\n"
                                                      "L|5|k\n"
                                                      "L|x|k|1\n"
                                                      "L|5|k|1\n"
                                                      "\n"
                                                      "B|10|k|USER|V9|1\n"
                                                      "B|10|k|user|V2|1\n"
                                                      "B|10|k|ISP|V4|3\n"
                                                      "B|10|k|ISP|V4\n"
                                                      "L|+6|k|-0");
    ASSERT_EQ(mixed.lineBad.size(), 2u);
    EXPECT_EQ(mixed.lineBad[0], (ReportHistory::LineBad{5, "k", 1}));
    // A leading sign is accepted, so +6 reads as day 6 and -0 as episode 0.
    EXPECT_EQ(mixed.lineBad[1], (ReportHistory::LineBad{6, "k", 0}));
    // Who and kind are not checked against each other.
    ASSERT_EQ(mixed.boxes.size(), 1u);
    EXPECT_EQ(mixed.boxes[0], (ReportBoxEntry{10, "k", ReportWho::ISP, ReportKind::V4, 3}));

    EXPECT_TRUE(ReportHistory::decode(std::nullopt).isEmpty());
    EXPECT_TRUE(ReportHistory::decode("").isEmpty());
    EXPECT_EQ(ReportHistory().encode(), "");
}

TEST(ReportHistory, DecodeBoundsBothLists) {
    std::string text;
    // One line more than each limit of 60 and 40: the first line of each list is dropped, so
    // episode 1 becomes the front.
    for (int i = 0; i < 61; ++i)
        text += "L|" + std::to_string(i) + "|k|" + std::to_string(i) + "\n";
    for (int i = 0; i < 41; ++i)
        text += "B|" + std::to_string(i) + "|k|USER|V2|" + std::to_string(i) + "\n";
    const ReportHistory h = ReportHistory::decode(text);
    ASSERT_EQ(h.lineBad.size(), 60u);
    EXPECT_EQ(h.lineBad.front().episodeId, 1);
    ASSERT_EQ(h.boxes.size(), 40u);
    EXPECT_EQ(h.boxes.front().episodeId, 1);
}

TEST(ReportHistory, FourteenDaysWithAMovingClock) {
    ReportHistory h;
    h.markLineBad("K", 1, WALL, 0);
    h.addBox(box(WALL, "K", ReportKind::V2, 1), 0);
    // 13 days later both are kept; 14 days later both are gone.
    int64_t now = WALL + 13 * DAY;
    // Day 20454 is 13 days before 20467 and inside the window; against 20468 it is 14 days back
    // and out.
    h.prune(now, 0);
    EXPECT_EQ(h.lineBad.size(), 1u);
    EXPECT_EQ(h.boxes.size(), 1u);
    EXPECT_EQ(h.lineBadCounts("K", now, 0), Counts(1, 1));
    now = WALL + 14 * DAY;
    // Counting applies the window itself, so the result is zero even before prune removes the
    // entries.
    EXPECT_EQ(h.lineBadCounts("K", now, 0), Counts(0, 0));
    h.prune(now, 0);
    EXPECT_TRUE(h.isEmpty());

    // Entries dated in the future stay.
    h.lineBad.push_back({TODAY + 5, "K", 9});
    h.prune(WALL, 0);
    EXPECT_EQ(h.lineBad.size(), 1u);
}

TEST(ReportHistory, MarkingTwiceKeepsOneEntry) {
    ReportHistory h;
    h.markLineBad("K", 1, WALL, 0);
    // Day, key and episode together identify a mark: an hour later it is the same one, a day later
    // it is a second entry.
    h.markLineBad("K", 1, WALL + HOUR, 0);
    EXPECT_EQ(h.lineBad.size(), 1u);
    h.markLineBad("K", 1, WALL + DAY, 0);
    EXPECT_EQ(h.lineBad.size(), 2u);
    // The pair holds distinct episodes first, then distinct days: one episode on two days.
    EXPECT_EQ(h.lineBadCounts("K", WALL + DAY, 0), Counts(1, 2));
}

TEST(ReportHistory, CountingExample) {
    ReportHistory h;
    h.lineBad = {{100, "K", 1}, {100, "K", 2}, {103, "K", 2}, {90, "K", 3}, {103, "J", 4}};
    // Seen from day 105, day 90 is outside the window and J is another key. That leaves episodes 1
    // and 2 on days 100 and 103.
    EXPECT_EQ(h.lineBadCounts("K", 105 * DAY, 0), Counts(2, 2));
}

TEST(ReportHistory, DamagedTimesDoNotOverflow) {
    const ReportHistory h =
        ReportHistory::decode("L|-9223372036854775808|K|1\nB|9223372036854775807|K|USER|V2|1");
    ReportHistory copy = h;
    // Subtracting the smallest day from today, or adding the one hour offset to the largest time,
    // would leave the int64 range.
    copy.prune(WALL, HOUR);
    EXPECT_TRUE(copy.lineBad.empty());
    EXPECT_EQ(copy.boxes.size(), 1u); // in the future: kept
    EXPECT_EQ(h.lineBadCounts("K", WALL, 0), Counts(0, 0));
}

TEST(ReportHistoryStore, KeepsOnlySaltedKeys) {
    MemoryHistory m;
    m.store.markLineBad("wifi|-|1a2b3c4d", 5, WALL, 0);
    m.store.addBox(box(WALL, "wifi|-|1a2b3c4d", ReportKind::V2, 5), 0);
    const std::string priv = m.priv("wifi|-|1a2b3c4d");
    ASSERT_EQ(priv.size(), 16u);
    ASSERT_TRUE(m.stored);
    EXPECT_EQ(m.stored->find("wifi"), std::string::npos);
    EXPECT_EQ(*m.stored, "L|20454|" + priv + "|5\nB|1767225600000|" + priv + "|USER|V2|5");
    // Lookups in the history need the salted key as well.
    EXPECT_EQ(m.store.history().lineBadCounts(priv, WALL, 0), Counts(1, 1));

    // Unknown networks are kept nowhere.
    m.store.markLineBad("?", 6, WALL, 0);
    m.store.addBox(box(WALL, "", ReportKind::V2, 6), 0);
    EXPECT_EQ(m.store.history().lineBad.size(), 1u);
    EXPECT_EQ(m.store.history().boxes.size(), 1u);
    EXPECT_EQ(m.store.privateKey("?"), std::nullopt);
}

TEST(ReportHistoryStore, NoSaltMeansNothingKept) {
    // The byte source reports failure, so no salt can be made. The entry is then dropped even from
    // memory rather than kept under its plain key.
    auto privacy = std::make_shared<NetKeyPrivacy>(std::make_shared<SpeedMemoryKv>(),
                                                   [](void*, size_t) { return false; });
    ReportHistoryStore store([] { return std::nullopt; }, [](const std::optional<std::string>&) {},
                             [] { return true; }, privacy);
    store.markLineBad("eth|-|e3b0c442", 1, WALL, 0);
    EXPECT_TRUE(store.history().isEmpty());
}

TEST(ReportHistoryStore, SwitchOffKeepsMemoryOnly) {
    MemoryHistory m;
    m.stored = "L|20454|abc|1";
    m.historyOn = false;
    // Made while the switch is off: starts empty although a text is stored.
    EXPECT_TRUE(m.store.history().isEmpty());
    m.store.markLineBad("eth|-|e3b0c442", 2, WALL, 0);
    m.store.addBox(box(WALL, "eth|-|e3b0c442", ReportKind::V2, 2), 0);
    EXPECT_EQ(m.writes, 0);
    EXPECT_EQ(m.stored, "L|20454|abc|1");
    EXPECT_EQ(m.store.history().lineBad.size(), 1u);

    // Clearing removes the text whatever the switch says.
    m.store.clear();
    EXPECT_EQ(m.stored, std::nullopt);
    EXPECT_TRUE(m.store.history().isEmpty());
}

TEST(ReportHistoryStore, ReadsOnceAndClearStopsAWriteBack) {
    MemoryHistory m;
    m.store.markLineBad("eth|-|e3b0c442", 1, WALL, 0);
    const std::string priv = m.priv("eth|-|e3b0c442");
    // A text changed behind the store's back is not seen.
    m.stored = "L|1|other|9";
    m.store.markLineBad("eth|-|e3b0c442", 2, WALL, 0);
    // The second mark writes out the cached list, so the foreign line is overwritten and episode 1
    // is still there.
    EXPECT_EQ(*m.stored, "L|20454|" + priv + "|1\nL|20454|" + priv + "|2");
    // After a clear the cache holds nothing that a later change could write back.
    m.store.clear();
    m.store.markLineBad("eth|-|e3b0c442", 3, WALL, 0);
    EXPECT_EQ(*m.stored, "L|20454|" + priv + "|3");
}

TEST(ReportHistoryStore, OverPreferences) {
    MemoryPreferences prefs;
    auto store = ReportHistoryStore::overPreferences(prefs);
    store->markLineBad("eth|-|e3b0c442", 1, WALL, 0);
    ASSERT_TRUE(prefs.text("st_report_hist"));
    EXPECT_EQ(prefs.text("st_report_hist")->find("eth"), std::string::npos);
    EXPECT_TRUE(prefs.text("np_salt"));
    prefs.set("st_history", false);
    store->markLineBad("eth|-|e3b0c442", 2, WALL, 0);
    // The switch went off between the two marks, so the text keeps episode 1 and episode 2 never
    // reaches it.
    EXPECT_EQ(ReportHistory::decode(prefs.text("st_report_hist")).lineBad.size(), 1u);
    store->clear();
    EXPECT_FALSE(prefs.contains("st_report_hist"));
}
