/*
 * Checks that opening a guide file normalizes its stored titles again when the version recorded in
 * it is older, and leaves them alone when it is current. The tests write titles with chosen norms,
 * set the version back by SQL where needed, reopen the file and read the norms. They don't wait
 * after reopen(), so the work has to be done when the store's constructor returns.
 */
#include "core/catalog/NormVersion.h"
#include "core/guide/EpgStore.h"
#include "core/lists/naming/SearchNorm.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace ondrel;

namespace {

class EpgNormVersion : public ::testing::Test {
protected:
    // Each title gets its own minute on channel "a", because a second programme with the same
    // start would be dropped.
    void put(const std::vector<std::pair<std::string, std::string>>& titles) {
        std::vector<EpgEvent> events;
        int64_t start = 0;
        for (const auto& [title, norm] : titles) {
            events.push_back(EpgEvent{.epgChannelId = "a",
                                      .startSec = start,
                                      .endSec = start + 60,
                                      .title = title,
                                      .titleNorm = norm});
            start += 60;
        }
        std::unordered_set<std::string> seen;
        store->writeBatch(events, seen);
    }
    void setVersion(int64_t version) {
        store->pool().write([&](db::Connection& c) {
            c.run("UPDATE store_meta SET value = ? WHERE key = ?", version, NormVersion::kKey);
        });
    }
    void reopen() {
        // The old store is closed first, so that the new one opens the file alone.
        store.reset();
        store = std::make_unique<EpgStore>(dir / EpgStore::fileName);
    }
    // Keyed by title, so the titles of one test must differ.
    std::map<std::string, std::string> norms() {
        return store->pool().read([](db::Connection& c) {
            std::map<std::string, std::string> out;
            c.query("SELECT title, titleNorm FROM epg_event",
                    [&](const db::Row& row) { out[row.text("title")] = row.text("titleNorm"); });
            return out;
        });
    }

    test::TempDir dir;
    std::unique_ptr<EpgStore> store = std::make_unique<EpgStore>(dir / EpgStore::fileName);
};

TEST_F(EpgNormVersion, FreshFileStoresTheCurrentVersion) {
    EXPECT_EQ(store->pool().read([](db::Connection& c) { return NormVersion::stored(c); }),
              SearchNorm::normVer);
}

TEST_F(EpgNormVersion, TitlesOfAnOlderVersionAreNormalizedAgainOnOpen) {
    put({{"Tagesschau", "TAGESSCHAU"}, {"Çocuk Saati", "çocuk saati"}, {"Ελλάδα", "ελλάδα"}, {"ok", "ok"}});
    setVersion(SearchNorm::normVer - 1);
    reopen();
    EXPECT_EQ(norms(), (std::map<std::string, std::string>{{"Tagesschau", "tagesschau"},
                                                           {"Çocuk Saati", "cocuk saati"},
                                                           {"Ελλάδα", "ελλαδα"},
                                                           {"ok", "ok"}}));
    EXPECT_EQ(store->pool().read([](db::Connection& c) { return NormVersion::stored(c); }),
              SearchNorm::normVer);
    EXPECT_EQ(store->count(), 4);
}

TEST_F(EpgNormVersion, CurrentVersionLeavesStoredTitlesAlone) {
    // The normalizer would give "tagesschau", so a needless pass over the rows would show.
    put({{"Tagesschau", "as stored"}});
    reopen();
    EXPECT_EQ(norms().at("Tagesschau"), "as stored");
}

TEST_F(EpgNormVersion, EveryProgrammeOfALargeGuideIsReached) {
    std::vector<std::pair<std::string, std::string>> titles;
    for (int i = 0; i < 4100; ++i)
        titles.emplace_back("ŞOW " + std::to_string(i), "");
    // The norms start out empty, so a row the pass missed would show.
    put(titles);
    setVersion(0);
    reopen();
    const auto stored = norms();
    ASSERT_EQ(stored.size(), titles.size());
    // Ş takes two bytes in UTF-8, so "ŞOW " is five bytes long and substr(5) leaves the number.
    for (const auto& [title, norm] : stored)
        EXPECT_EQ(norm, "sow " + title.substr(5)) << title;
}

} // namespace
