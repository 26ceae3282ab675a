/*
 * Tests what happens to stored data when the viewer clears the history or turns it off.
 * VerbindungActions removes the keys from the preferences and writes a new stamp under
 * st_clear_nonce. A running session notices the stamp through ClearNonceWatch and then calls
 * resetAfterHistoryClear, so that its caches do not write the old data back. All of them share one
 * set of preferences, which is the only link between the settings page and the session. The last
 * test checks the policy texts in each language.
 */
#include "core/reports/connection/VerbindungActions.h"

#include "ReportFixtures.h"
#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/health/netpath/SpeedKv.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/prefs/Preferences.h"
#include "core/reports/text/LangTable.h"
#include "core/reports/report/ReportHistoryStore.h"
#include "core/reports/stall/SentenceGate.h"
#include "core/reports/connection/VerbindungPolicyTexts.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

using namespace ondrel;
using namespace ondrel::testing;
using Id = StallSettings::Id;

namespace {

constexpr int64_t WALL = 1'767'225'600'000;
// The one network key in use: the store's callback returns it, and record, stats and markLineBad
// are called with it.
const std::string NET = "eth|-|e3b0c442";

// Everything a test needs over one set of preferences. The order of the members matters: store and
// actions are built from prefs and clock, which must exist first.
struct Page {
    MemoryPreferences prefs;
    test::ManualClock clock{WALL};
    std::shared_ptr<SpeedRefStore> store = std::make_shared<SpeedRefStore>(
        std::make_shared<SpeedDefaultsKv>(prefs), fixedPrivacy(std::make_shared<SpeedDefaultsKv>(prefs)),
        clock, [] { return std::optional<std::string>(NET); });
    VerbindungActions actions{prefs, *store, clock};

    // What a settings page and a running session leave behind.
    void fill() {
        store->record(NET, 48.5, true, false, false);
        // The tests ask only whether these keys are still there, so the values need not be
        // complete records.
        prefs.set("st_report_hist", std::string("L|1|x|1"));
        prefs.set("st_sentences", std::string("C5,1,0|C5,9999999999999"));
        prefs.set("st_episode", std::string("3|..."));
        prefs.set("idle_rtt.0011223344556677", std::string("40;1"));
    }
};

} // namespace

TEST(VerbindungActions, ClearHistoryRemovesEverythingAndStamps) {
    Page page;
    page.fill();
    ASSERT_TRUE(page.prefs.contains("net_speed_ref"));
    page.actions.clearHistory();
    for (const char* key : {"st_report_hist", "np_salt", "np_seen", "net_speed_ref", "net_speed_last",
                            "st_sentences", "st_episode", "idle_rtt.0011223344556677"})
        EXPECT_FALSE(page.prefs.contains(key)) << key;
    // Keys with this prefix have varying endings, so all keys are searched. rfind with position 0
    // matches only at the start and gives 0 when the key has the prefix.
    for (const std::string& key : page.prefs.keys())
        EXPECT_NE(key.rfind("net_speed_last_lb_", 0), 0u) << key;
    EXPECT_EQ(page.prefs.integer("st_clear_nonce"), WALL);
    // The store object was alive during the clear, so it must have dropped its own numbers too and
    // not just lost the key.
    EXPECT_EQ(page.store->stats(NET), std::nullopt);

    // A second clear in the same millisecond is still a new stamp.
    page.actions.clearHistory();
    // The clock has not moved, so the stamp goes one past the old one. An equal stamp would hide
    // the second clear from a watcher.
    EXPECT_EQ(page.prefs.integer("st_clear_nonce"), WALL + 1);
}

TEST(VerbindungActions, HistoryOffClearsAndStampsOnlyWhenTurnedOff) {
    Page page;
    page.fill();
    // toggle returns the new state. History starts out on, so the first call turns it off.
    EXPECT_FALSE(page.actions.toggle(Id::HISTORY));
    EXPECT_FALSE(page.actions.isOn(Id::HISTORY));
    EXPECT_FALSE(page.prefs.contains("net_speed_ref"));
    EXPECT_FALSE(page.prefs.contains("st_report_hist"));
    EXPECT_FALSE(page.prefs.contains("st_sentences"));
    EXPECT_EQ(page.prefs.integer("st_clear_nonce"), WALL);

    page.fill();
    // Moves the clock so that a stamp written by mistake would read WALL + 1000 and be seen.
    page.clock.advance(1000);
    EXPECT_TRUE(page.actions.toggle(Id::HISTORY));
    EXPECT_TRUE(page.prefs.contains("net_speed_ref"));
    EXPECT_TRUE(page.prefs.contains("st_sentences"));
    EXPECT_EQ(page.prefs.integer("st_clear_nonce"), WALL);

    // The other settings are flipped once from whatever state they start in; none of them may
    // clear data or write a stamp.
    for (const Id id : StallSettings::allCases) {
        if (id == Id::HISTORY) continue;
        const bool before = page.actions.isOn(id);
        EXPECT_EQ(page.actions.toggle(id), !before);
        EXPECT_TRUE(page.prefs.contains("net_speed_ref"));
        EXPECT_EQ(page.prefs.integer("st_clear_nonce"), WALL);
    }
}

// A live session that holds a cached report history and a sentence gate: after the stamp
// changes it writes nothing cleared back and its mutes are gone.
TEST(VerbindungActions, SessionDropsWhatItHeldAfterAClear) {
    Page page;
    auto reportStore = ReportHistoryStore::overPreferences(page.prefs);
    reportStore->markLineBad(NET, 7, WALL, 0);
    ASSERT_TRUE(page.prefs.contains("st_report_hist"));

    const test::ManualClock clock{WALL, 1000};
    SentenceGate gate(clock);
    // The part before the bar gives C5 one showing a second ago, the part after it a mute that
    // ends 86'400'000 ms, or 24 hours, after WALL.
    gate.decode(std::string("C5,") + std::to_string(WALL - 1000) + ",1|C5," +
                std::to_string(WALL + 86'400'000));
    ASSERT_TRUE(gate.muted(Sentence::C5));
    ASSERT_EQ(gate.shownCount(Sentence::C5), 1u);

    // Must be created before the clear, because it takes the stamp it finds as its starting point.
    ClearNonceWatch watch(page.prefs);
    EXPECT_FALSE(watch.changed(page.prefs));
    page.actions.clearHistory();
    ASSERT_TRUE(watch.changed(page.prefs));
    // changed reports each new stamp once and then remembers it, so a session resets once per
    // clear.
    EXPECT_FALSE(watch.changed(page.prefs));
    // The list may contain a null gate, which is passed over.
    resetAfterHistoryClear(reportStore.get(), {&gate, nullptr});

    EXPECT_FALSE(gate.muted(Sentence::C5));
    EXPECT_FALSE(gate.anyMuted());
    EXPECT_EQ(gate.shownCount(Sentence::C5), 0u);
    // A write shows what the cache still holds: if episode 7 had survived in memory, it would be
    // saved again beside episode 8.
    reportStore->markLineBad(NET, 8, WALL, 0);
    const ReportHistory kept = ReportHistory::decode(page.prefs.text("st_report_hist"));
    ASSERT_EQ(kept.lineBad.size(), 1u);
    EXPECT_EQ(kept.lineBad[0].episodeId, 8);

    // Turning the history off stamps too, so the session's cache is dropped then as well.
    page.actions.toggle(Id::HISTORY);
    EXPECT_TRUE(watch.changed(page.prefs));
}

TEST(VerbindungActions, WatchIgnoresAStampFromBeforeTheSession) {
    MemoryPreferences prefs;
    // A stamp that is already there is the starting point, not news; only the later change to 6
    // counts.
    prefs.set("st_clear_nonce", int64_t{5});
    ClearNonceWatch watch(prefs);
    EXPECT_FALSE(watch.changed(prefs));
    prefs.set("st_clear_nonce", int64_t{6});
    EXPECT_TRUE(watch.changed(prefs));
}

TEST(VerbindungPolicyTexts, EveryLanguageSaysWhatThePolicyDoes) {
    EXPECT_EQ(VerbindungPolicyTexts::codes(),
              std::set<std::string>(HEALTH_LANGS.begin(), HEALTH_LANGS.end()));
    for (const std::string_view lang : HEALTH_LANGS) {
        SCOPED_TRACE(lang);
        const VerbindungPolicyL& t = VerbindungPolicyTexts::of(lang);
        EXPECT_FALSE(t.a5CapOn.empty());
        EXPECT_FALSE(t.a5Body.empty());
        EXPECT_FALSE(t.a10Body.empty());
        // No number from the rules the program does not apply (8 seconds, three times).
        EXPECT_EQ(t.a5Body.find('8'), std::string::npos);
        // Any 8 or 3 fails the check, even as part of a longer number such as 30.
        EXPECT_EQ(t.a5Body.find('3'), std::string::npos);
        if (lang != "en") {
            EXPECT_NE(t.a5Body, VerbindungPolicyTexts::of("en").a5Body);
        }
    }
    // Unlike the status and quality texts, which fall back to German, these fall back to English.
    EXPECT_EQ(VerbindungPolicyTexts::of(std::nullopt), VerbindungPolicyTexts::of("en"));
    EXPECT_EQ(VerbindungPolicyTexts::of("xx"), VerbindungPolicyTexts::of("en"));
    EXPECT_EQ(VerbindungPolicyTexts::of("en").a5CapOn,
              "The app measures now and then while nothing is playing.");
}
