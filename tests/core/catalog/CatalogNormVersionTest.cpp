/*
 * Checks that normalised names are computed again when a catalog opened from disk carries an older
 * norm version. Tests write rows with chosen norms, set the stored version back and call reopen(),
 * since the work happens while the store opens. Sync states are written too where the test looks
 * at which sections must be synced again. The last test builds an older file by hand instead of
 * using the fixture.
 */
#include "CatalogFixture.h"
#include "core/catalog/NormVersion.h"
#include "core/lists/naming/SearchNorm.h"

#include <map>

namespace ondrel::test {
namespace {

class CatalogNormVersion : public CatalogFixture {
protected:
    // The norm is stored as given, even if it does not fit the name, which is how a test plants an
    // outdated one.
    void putFilm(db::Connection& c, const std::string& id, const std::string& name, const std::string& norm) {
        Vod{.id = id, .playlistId = 1, .num = ++num, .name = name, .nameNorm = norm, .streamUrl = "u"}.insert(
            c);
    }
    void putSeries(db::Connection& c, const std::string& id, const std::string& name,
                   const std::string& norm) {
        Series{.id = id, .playlistId = 1, .num = ++num, .name = name, .nameNorm = norm}.insert(c);
    }
    // This is an update, so it relies on the version that a new file already stores.
    void setVersion(int64_t version) {
        store->pool().write([&](db::Connection& c) {
            c.run("UPDATE store_meta SET value = ? WHERE key = ?", version, NormVersion::kKey);
        });
    }
    std::optional<int64_t> version() {
        return store->pool().read([](db::Connection& c) { return NormVersion::stored(c); });
    }
    std::map<std::string, std::string> norms(const std::string& table) {
        return store->pool().read([&](db::Connection& c) {
            std::map<std::string, std::string> out;
            c.query("SELECT id, nameNorm FROM `" + table + "`",
                    [&](const db::Row& row) { out[row.text("id")] = row.text("nameNorm"); });
            return out;
        });
    }
    // Gives playlist 1 four states, so a test can tell a dropped section from those that must
    // stay.
    void putSyncStates() {
        store->pool().write([](db::Connection& c) {
            c.exec("INSERT INTO sync_state VALUES (1, 'live', 1, 1, 1), (1, 'vod', 2, 1, 1), "
                   "(1, 'series', 3, 1, 1), (1, 'vodRep', 4, 1, 1)");
        });
    }

    int64_t num = 0;
};

TEST_F(CatalogNormVersion, FreshFileStoresTheCurrentVersion) {
    EXPECT_EQ(version(), SearchNorm::normVer);
}

TEST_F(CatalogNormVersion, NormsOfAnOlderVersionAreComputedAgainOnOpen) {
    // The first two films and the series have norms that differ from today's result, and the third
    // film already has the right one. A single changed row is enough to drop its section's sync
    // state.
    store->pool().write([&](db::Connection& c) {
        putFilm(c, "1:vod:1", "Straße", "strase");
        putFilm(c, "1:vod:2", "  İSTANBUL ", "İstanbul");
        putFilm(c, "1:vod:3", "Ok", "ok");
        putSeries(c, "1:series:1", "Ærø", "");
    });
    putSyncStates();
    setVersion(SearchNorm::normVer - 1);
    reopen();

    EXPECT_EQ(version(), SearchNorm::normVer);
    EXPECT_EQ(norms("vod"), (std::map<std::string, std::string>{
                                {"1:vod:1", "strasse"}, {"1:vod:2", "istanbul"}, {"1:vod:3", "ok"}}));
    EXPECT_EQ(norms("series"), (std::map<std::string, std::string>{{"1:series:1", "æro"}}));
    // Sections whose norms moved are synced in full again, so their card keys follow.
    EXPECT_FALSE(store->syncState(1, "vod"));
    EXPECT_FALSE(store->syncState(1, "series"));
    EXPECT_TRUE(store->syncState(1, "live"));
    EXPECT_TRUE(store->syncState(1, "vodRep"));
}

TEST_F(CatalogNormVersion, SectionWithoutChangedNormsKeepsItsSyncState) {
    store->pool().write([&](db::Connection& c) {
        putFilm(c, "1:vod:1", "Film", "film");
        putSeries(c, "1:series:1", "Dizi", "stale");
    });
    putSyncStates();
    // The old version makes both tables get checked, but the film norm comes out the same, so only
    // the series section loses its state.
    setVersion(1);
    reopen();
    EXPECT_TRUE(store->syncState(1, "vod"));
    EXPECT_FALSE(store->syncState(1, "series"));
}

TEST_F(CatalogNormVersion, CurrentVersionLeavesStoredNormsAlone) {
    // The planted norm is plainly not that of the name, so finding it again proves that a matching
    // version skips the work.
    store->pool().write([&](db::Connection& c) { putFilm(c, "1:vod:1", "Film", "as stored"); });
    reopen();
    EXPECT_EQ(norms("vod").at("1:vod:1"), "as stored");
}

TEST_F(CatalogNormVersion, EveryRowOfALargeTableIsReached) {
    constexpr int kRows = 4500; // more than two batches
    store->pool().write([&](db::Connection& c) {
        for (int i = 0; i < kRows; ++i)
            putFilm(c, "1:vod:" + std::to_string(i), "FİLM " + std::to_string(i), "");
    });
    setVersion(2);
    reopen();
    const auto stored = norms("vod");
    ASSERT_EQ(stored.size(), static_cast<size_t>(kRows));
    // The prefix 1:vod: has six characters, so the rest of the id is the number in the name:
    // 1:vod:12 must have the norm film 12.
    for (const auto& [id, norm] : stored)
        EXPECT_EQ(norm, "film " + id.substr(6)) << id;
}

// A file written before the version was stored has its norms computed once.
TEST(CatalogNormVersionUpgrade, FileWithoutAStoredVersion) {
    TempDir dir;
    ManualClock clock;
    {
        // Applies all migrations but the last, so the file is one schema step behind. The block
        // closes this database before the store opens the same file. The file name must be the one
        // the store uses, or the store would start empty and the norm check below would fail.
        const auto& all = ondrel::CatalogSchema::migrations();
        db::Database old(dir / "catalog.sqlite");
        old.migrate(std::vector<db::Migration>(all.begin(), all.end() - 1));
        old.write([](db::Connection& c) {
            c.exec("INSERT INTO vod (id, playlistId, num, name, nameNorm, streamUrl) "
                   "VALUES ('1:vod:1', 1, 1, 'Łódź', 'łodz', 'u')");
        });
    }
    CatalogStore store(dir.path(), clock);
    store.pool().read([](db::Connection& c) {
        EXPECT_EQ(NormVersion::stored(c), SearchNorm::normVer);
        EXPECT_EQ(c.scalarText("SELECT nameNorm FROM vod"), "lodz");
    });
}

} // namespace
} // namespace ondrel::test
