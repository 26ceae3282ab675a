/*
 * Runs the live, film and series syncs one at a time against a fake panel and checks the returned
 * Delta, the stored rows and the state record kept beside them. The constructor loads the panel
 * with a small account; a test then swaps an answer, edits the database or hooks a download and
 * syncs again. A repeated body is skipped when it matches the stored state and row count, so many
 * results depend on which syncs ran earlier in the same test.
 */
#include "tests/core/sources/SourceSyncTestPanel.h"

using namespace ondrel;
using namespace ondrel::test;

namespace {

class SectionSyncTest : public SyncFixture {
protected:
    SectionSyncTest() {
        panel.set("get_live_categories", categoryList({{1, "News"}}));
        panel.set("get_live_streams", nlohmann::json::array({liveStream(1, "One"), liveStream(2, "Two")}));
        panel.set("get_vod_categories", categoryList({{1, "Films"}}));
        // Two films share the title Alpha, so three films form two cards. The tests that expect
        // two representatives rely on this.
        panel.set("get_vod_streams", nlohmann::json::array({vodStream(5, "Alpha"), vodStream(6, "Alpha"),
                                                            vodStream(7, "Beta")}));
        panel.set("get_series_categories", categoryList({{1, "Shows"}}));
        panel.set("get_series", nlohmann::json::array({seriesItem(8, "Gamma")}));
    }
    // Builds a stored row id from list, kind and provider id: for list 4, id("series", 1) gives
    // "4:series:1".
    std::string id(const char* kind, int n) const {
        return std::to_string(pid) + ":" + kind + ":" + std::to_string(n);
    }
};

} // namespace

TEST_F(SectionSyncTest, LiveFingerprintFoldsTheParseVersion) {
    // Both inputs come out 25 lower (-1 gives -26), so a stored fingerprint differs from the raw
    // one and a change of parse version makes old states mismatch.
    EXPECT_EQ(SourceSync::versionedFp(-1), -26);
    EXPECT_EQ(SourceSync::versionedFp(2'147'483'647), 2'147'483'622);
}

TEST_F(SectionSyncTest, UnchangedBodyIsSkippedUntilTheRowsAreLost) {
    const Playlist p = playlist();
    EXPECT_EQ(sync.syncChannels(p), (Delta{.total = 2, .added = 2}));
    // The Delta alone could hide a rewrite of identical rows, so the writer's change counter is
    // compared as well.
    const int64_t before = writerChanges();
    EXPECT_EQ(sync.syncChannels(p), Delta{.total = 2});
    EXPECT_EQ(writerChanges(), before);

    // Same body, but the rows are gone: imported in full again.
    store->pool().write([&](db::Connection& c) { c.run("DELETE FROM channel WHERE playlistId = ?", pid); });
    // The delete left the state row alone, so the fingerprint still matches. What forces the
    // import is 0 stored rows against the 2 in the state.
    EXPECT_EQ(sync.syncChannels(p), (Delta{.total = 2, .added = 2}));
    EXPECT_EQ(store->count("channel", pid), 2);
}

TEST_F(SectionSyncTest, FirstImportCountsARepeatedIdOnce) {
    // A first import counts the distinct ids it stored: with a repeat counted twice, the next
    // sync of the same body would find the count unequal and write again.
    panel.set("get_live_streams", nlohmann::json::array({liveStream(1, "One"), liveStream(2, "Two"),
                                                         liveStream(1, "One again")}));
    const Playlist p = playlist();
    // The report counts the three items sent, while the state below counts the two rows stored.
    // The skipped sync then answers with the stored 2.
    EXPECT_EQ(sync.syncChannels(p), (Delta{.total = 3, .added = 3}));
    EXPECT_EQ(state("live")->rowCount, 2);
    const int64_t before = writerChanges();
    EXPECT_EQ(sync.syncChannels(p), Delta{.total = 2});
    EXPECT_EQ(writerChanges(), before);
}

TEST_F(SectionSyncTest, EmptySourceKeepsTheStoredRowsAndState) {
    const Playlist p = playlist();
    sync.syncChannels(p);
    sync.syncVod(p);
    const auto live = state("live");
    const auto vod = state("vod");
    panel.set("get_live_streams", nlohmann::json::array());
    panel.set("get_vod_streams", nlohmann::json::array());
    // An empty answer is not taken as "everything was removed": the Delta reports the stored rows
    // with no removals, so a panel that briefly sends [] cannot wipe a list.
    EXPECT_EQ(sync.syncChannels(p), Delta{.total = 2});
    EXPECT_EQ(sync.syncVod(p), Delta{.total = 3});
    EXPECT_EQ(store->count("channel", pid), 2);
    EXPECT_EQ(state("live"), live);
    EXPECT_EQ(state("vod"), vod);
}

TEST_F(SectionSyncTest, PasswordChangedDuringTheDownloadWritesNothing) {
    const Playlist p = playlist();
    // The hook runs during the download, after p was read, so p holds the old password when the
    // rows are due to be written. Stream addresses contain the password, and rows built from p
    // would point to dead ones.
    panel.onAction("get_live_streams", [&] { setPassword("new"); });
    EXPECT_EQ(sync.syncChannels(p), Delta{.total = 0});
    EXPECT_EQ(store->count("channel", pid), 0);
    EXPECT_FALSE(state("live"));

    // Films check too; series carry no credentials and are written anyway.
    EXPECT_EQ(sync.syncVod(p), Delta{.total = 0});
    EXPECT_EQ(store->count("vod", pid), 0);
    EXPECT_EQ(sync.syncSeries(p).total, 1);
    EXPECT_EQ(store->count("series", pid), 1);
}

TEST_F(SectionSyncTest, WrittenItemsCarryTheirCardGroup) {
    const Playlist p = playlist();
    sync.syncVod(p);
    sync.syncSeries(p);
    for (const char* table : {"vod", "series"}) {
        EXPECT_EQ(
            scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE grp <> cardKey OR cardKey = ''"), 0)
            << table;
    }
    // The two copies of Alpha share one card with one representative.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT grp) FROM vod"), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM vod WHERE rep = 1"), 2);
}

TEST_F(SectionSyncTest, SeriesChangesAreThoseWhoseProviderTimeGrew) {
    const Playlist p = playlist();
    panel.set("get_series",
              nlohmann::json::array({seriesItem(1, "A", 1'700'000'000), seriesItem(2, "B", 1'700'000'000),
                                     seriesItem(3, "C", 1'700'000'000)}));
    sync.syncSeries(p);
    // Against the first answer, 1 has a later time, 2 has a new name but the same time, 3 has an
    // earlier time and 4 is new. Just the first counts as changed; 4 counts as added.
    panel.set("get_series", nlohmann::json::array(
                                {seriesItem(1, "A", 1'700'000'100), seriesItem(2, "B renamed", 1'700'000'000),
                                 seriesItem(3, "C", 1'699'999'000), seriesItem(4, "D", 1'800'000'000)}));
    const Delta d = sync.syncSeries(p);
    EXPECT_EQ(d.changedIds, std::set<std::string>{id("series", 1)});
    EXPECT_EQ(d.changed, 1);
    EXPECT_EQ(d.added, 1);
}

TEST_F(SectionSyncTest, SkippedSectionWithoutMarkerGetsItsRepresentatives) {
    const Playlist p = playlist();
    sync.syncVod(p);
    store->pool().write([](db::Connection& c) { c.run("UPDATE vod SET rep = 0"); });
    // Dropping the marker is what makes the next sync recompute. With the marker in place, the
    // skipped section would leave the zeroed rep values as they are.
    sync.invalidateAlleRep();
    EXPECT_EQ(sync.syncVod(p), Delta{.total = 3}) << "unchanged body: skipped";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM vod WHERE rep = 1"), 2);
    EXPECT_TRUE(state("vodRep"));
}

TEST_F(SectionSyncTest, InvalidateThenEnsureRecomputesEveryPlaylist) {
    const Playlist p = playlist();
    sync.syncVod(p);
    sync.syncSeries(p);
    store->pool().write([](db::Connection& c) {
        c.run("UPDATE vod SET rep = 0");
        c.run("UPDATE series SET rep = 0");
    });
    sync.invalidateAlleRep();
    EXPECT_FALSE(state("vodRep"));
    EXPECT_FALSE(state("seriesRep"));
    sync.ensureAlleRep();
    ASSERT_TRUE(state("vodRep"));
    // The marker's row count is the number of representatives, not of films: 3 films on 2 cards
    // give 2.
    EXPECT_EQ(state("vodRep")->rowCount, 2);
    EXPECT_EQ(state("vodRep")->bodyFp, 1);
    ASSERT_TRUE(state("seriesRep"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM series WHERE rep = 1"), 1);
}

TEST_F(SectionSyncTest, PlaylistWithoutIdAnswersZeros) {
    Playlist p = playlist();
    p.id.reset();
    EXPECT_EQ(sync.syncChannels(p), Delta{});
    EXPECT_EQ(sync.syncVod(p), Delta{});
    EXPECT_EQ(sync.syncSeries(p), Delta{});
    // The missing id is noticed before the download, not when the rows are written.
    EXPECT_EQ(panel.calls("get_live_streams"), 0u);
}

TEST_F(SectionSyncTest, RowsAndStateFailTogether) {
    const Playlist p = playlist();
    sync.syncChannels(p);
    const auto before = state("live");
    panel.set("get_live_streams", nlohmann::json::array({liveStream(1, "One"), liveStream(3, "Three")}));
    // The state write fails after the rows were written in the same transaction.
    store->pool().write([](db::Connection& c) {
        // The trigger aborts the insert into sync_state, which has to undo the channel changes
        // too. Otherwise the names below would be One and Three, beside a state that describes the
        // old body.
        c.exec("CREATE TRIGGER refuse_state BEFORE INSERT ON sync_state BEGIN SELECT RAISE(ABORT, "
               "'refused'); END");
    });
    EXPECT_THROW(sync.syncChannels(p), db::DbError);
    EXPECT_EQ(state("live"), before);
    std::vector<std::string> names;
    for (const Channel& c : store->channelsAll(pid))
        names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(tmp.bodies(), 0u);
}
